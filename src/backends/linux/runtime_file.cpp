/*
 * Turns any name into a file path in the runtime folder that stays short enough for a socket
 * address. runtime_file first tries a percent-encoded form of the name and, only when that whole
 * path exceeds the limit, puts a fixed prefix and a 16-digit hex hash of the raw name in its
 * place.
 */
#include "src/backends/linux/runtime_file.hpp"

#include <cstdint>
#include <string>

namespace kandrel::linux_platform {

namespace {

constexpr std::size_t socket_path_limit = 107;
constexpr std::string_view hex_digits = "0123456789ABCDEF";

// Each byte outside the plain set becomes "%" and two uppercase hex digits, e.g. "a b/" becomes
// "a%20b%2F"; "%" itself is encoded too, so distinct names give distinct file names.
std::string safe_name(std::string_view name) {
    std::string safe;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (plain) {
            safe.push_back(static_cast<char>(c));
        } else {
            safe.push_back('%');
            safe.push_back(hex_digits[c >> 4]);
            safe.push_back(hex_digits[c & 15]);
        }
    }
    return safe;
}

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        hash = (hash ^ c) * 1099511628211ULL;
    }
    return hash;
}

}  // namespace

std::filesystem::path runtime_file(const std::filesystem::path& folder, std::string_view name,
                                   std::string_view extension) {
    std::filesystem::path path = folder / (safe_name(name) + std::string{extension});
    // The limit counts the whole path, folder included, e.g. a 100-byte folder leaves 6 bytes for
    // "/", the name and the extension.
    if (path.native().size() <= socket_path_limit) {
        return path;
    }
    std::string hashed = "kandrel-";
    const std::uint64_t hash = fnv1a(name);
    // Sixteen 4-bit steps from the top print the hash as exactly 16 hex digits, so the fallback
    // name has a fixed length whatever the name was.
    for (int shift = 60; shift >= 0; shift -= 4) {
        hashed.push_back(hex_digits[(hash >> shift) & 15]);
    }
    return folder / (hashed + std::string{extension});
}

}  // namespace kandrel::linux_platform
