/*
 * Finds the runtime client library to load. A non-empty folder in the environment variable is used
 * alone; otherwise four registry places are tried in order, and each yields either a RuntimeClient
 * or an error that is collected. Every candidate version goes through runtime_version_parts, which
 * parses four dotted 16-bit parts and also backs the public version checks. Reading the
 * environment and the program's path uses Win32 calls whose buffers grow until the result fits.
 */
#include "src/backends/win32/webview2/runtime_client_lookup.hpp"

// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <winver.h>
// clang-format on

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "src/backends/win32/system/registry_key.hpp"
#include "src/backends/win32/system/wide_text.hpp"
#include "src/backends/win32/system/win32_error.hpp"

namespace kandrel::win32::webview2 {

namespace {

using platform::PlatformError;
using platform::PlatformResult;

// `branch` is "Clients" or "ClientState".
std::wstring runtime_key_path(const wchar_t* software, const wchar_t* branch) {
    return std::wstring{software} + L"\\Microsoft\\EdgeUpdate\\" + branch + L"\\" +
           runtime_product_id;
}

// The four parts of a runtime version, or nothing for a text that is not one.
std::optional<std::array<std::uint32_t, 4>> runtime_version_parts(std::wstring_view text) noexcept {
    std::array<std::uint32_t, 4> parts{};
    std::size_t count = 0;
    std::size_t at = 0;
    for (;;) {
        std::uint32_t value = 0;
        std::size_t digits = 0;
        // At most six digits are read per part, so value stays far below the uint32 limit before
        // the 65535 check rejects it.
        while (at < text.size() && text[at] >= L'0' && text[at] <= L'9' && digits < 6) {
            value = value * 10 + static_cast<std::uint32_t>(text[at] - L'0');
            ++digits;
            ++at;
        }
        if (digits == 0 || value > 0xFFFF) {
            return std::nullopt;
        }
        parts[count++] = value;
        if (at == text.size()) {
            if (count != parts.size()) {
                return std::nullopt;
            }
            return parts;
        }
        if (text[at] != L'.' || count == parts.size()) {
            return std::nullopt;
        }
        ++at;
    }
}

// Why `version`, read from `source`, names no runtime to use; nothing when it names one.
std::optional<PlatformError> runtime_version_refusal(const std::string& source,
                                                     const std::wstring& version) {
    // Checked before it becomes part of a path: a version names one folder, nothing else.
    if (!is_runtime_version(version)) {
        return PlatformError{source + " \"" + to_utf8(version) + "\" is not a version"};
    }
    if (version == L"0.0.0.0") {
        return PlatformError{source + " 0.0.0.0: the runtime was uninstalled"};
    }
    if (!is_supported_runtime_version(version)) {
        return PlatformError{source + " " + to_utf8(version) + " is older than " +
                             to_utf8(runtime_minimum_version)};
    }
    return std::nullopt;
}

std::optional<std::wstring> runtime_environment_text(const wchar_t* name) {
    std::wstring value(256, L'\0');
    for (;;) {
        const DWORD length =
            GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        // Zero means the variable is unset or empty; either way no text is returned.
        if (length == 0) {
            return std::nullopt;
        }
        // When the buffer is too small, the call returns the size it needs including the
        // terminator, so the loop resizes and tries again. A 300-character value first returns
        // 301, then 300, which fits.
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        value.resize(length);
    }
}

PlatformResult<platform::Path> runtime_program_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A null module handle names the running program's own file.
        if (length == 0) {
            return std::unexpected(last_error());
        }
        // A result equal to the buffer size means the path was cut off, so the buffer doubles and
        // the call repeats.
        if (length < path.size()) {
            path.resize(length);
            return platform::Path{path}.parent_path();
        }
        path.resize(path.size() * 2);
    }
}

PlatformResult<platform::Path> runtime_library_in(const platform::Path& folder) {
    platform::Path library = folder / runtime_client_library;
    // Only existence and kind are checked here; the library is neither opened nor loaded.
    const DWORD attributes = GetFileAttributesW(library.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        PlatformError error = last_error();
        error.message = to_utf8(library.native()) + ": " + error.message;
        return std::unexpected(std::move(error));
    }
    // A folder with the library's name would pass the existence check, so it is refused
    // separately.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::unexpected(PlatformError{to_utf8(library.native()) + " is a folder"});
    }
    return library;
}

// The library's product version from its version resource, as four dotted numbers.
PlatformResult<std::wstring> runtime_library_version(const platform::Path& library) {
    DWORD ignored = 0;
    // Zero means the file has no version resource or cannot be read; the error carries the path.
    const DWORD size = GetFileVersionInfoSizeW(library.c_str(), &ignored);
    if (size == 0) {
        PlatformError error = last_error();
        error.message = to_utf8(library.native()) + " has no version: " + error.message;
        return std::unexpected(std::move(error));
    }
    std::vector<std::uint8_t> block(size);
    if (!GetFileVersionInfoW(library.c_str(), 0, size, block.data())) {
        return std::unexpected(last_error());
    }
    void* found = nullptr;
    UINT length = 0;
    // The root query "\" yields the fixed version block; a missing or short block is refused.
    if (!VerQueryValueW(block.data(), L"\\", &found, &length) || found == nullptr ||
        length < sizeof(VS_FIXEDFILEINFO)) {
        return std::unexpected(
            PlatformError{to_utf8(library.native()) + " has no fixed version information"});
    }
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(found);
    // Each 32-bit half holds two 16-bit parts, high word first. For example, 0x008F0000 and
    // 0x0E42003A give 143.0.3650.58, which always fits the four-part syntax because no part can
    // exceed 65535.
    const std::array<DWORD, 4> parts{
        HIWORD(info->dwProductVersionMS), LOWORD(info->dwProductVersionMS),
        HIWORD(info->dwProductVersionLS), LOWORD(info->dwProductVersionLS)};
    std::wstring version;
    for (const DWORD part : parts) {
        if (!version.empty()) {
            version += L'.';
        }
        version += std::to_wstring(part);
    }
    return version;
}

PlatformResult<RuntimeClient> fixed_version_client(const std::wstring& folder_text) {
    platform::Path folder{folder_text};
    // A relative folder counts from the program's folder, not from the current directory.
    if (!folder.is_absolute()) {
        auto program = runtime_program_folder();
        if (!program) {
            return std::unexpected(std::move(program.error()));
        }
        folder = *program / folder;
    }
    auto library = runtime_library_in(folder);
    if (!library) {
        return std::unexpected(std::move(library.error()));
    }
    auto version = runtime_library_version(*library);
    if (!version) {
        return std::unexpected(std::move(version.error()));
    }
    // The library's own version is checked like a registry version, so a fixed-version library
    // older than the minimum is refused.
    if (auto refusal = runtime_version_refusal(to_utf8(library->native()) + " version", *version)) {
        return std::unexpected(std::move(*refusal));
    }
    return RuntimeClient{std::move(*library), std::move(*version), RuntimeKind::fixed_version};
}

// ClientState's "EBWebView": the version folder itself, ...\<version>.
PlatformResult<RuntimeClient> client_from_client_state(const RegistryKey& key) {
    auto folder_text = key.text(L"EBWebView");
    if (!folder_text) {
        folder_text.error().message = "EBWebView: " + folder_text.error().message;
        return std::unexpected(std::move(folder_text.error()));
    }
    // A trailing separator still names the version folder.
    std::wstring trimmed = *folder_text;
    // Without trimming, a path ending in a separator would have an empty filename and no version
    // to read.
    while (!trimmed.empty() && (trimmed.back() == L'\\' || trimmed.back() == L'/')) {
        trimmed.pop_back();
    }
    const platform::Path folder{trimmed};
    // A relative folder would depend on the current directory.
    if (!folder.is_absolute()) {
        return std::unexpected(
            PlatformError{"EBWebView \"" + to_utf8(*folder_text) + "\" is not an absolute path"});
    }
    // The version is the folder's last part, as in ...\143.0.3650.58. It is checked before the
    // folder is searched for the library.
    std::wstring version = folder.filename().native();
    if (auto refusal = runtime_version_refusal("EBWebView's version", version)) {
        return std::unexpected(std::move(*refusal));
    }
    auto library = runtime_library_in(folder);
    if (!library) {
        return std::unexpected(std::move(library.error()));
    }
    return RuntimeClient{std::move(*library), std::move(version), RuntimeKind::evergreen};
}

// Clients' "pv" and "location": the version and the folder that holds the version folders.
PlatformResult<RuntimeClient> client_from_clients(const RegistryKey& key) {
    auto version = key.text(L"pv");
    if (!version) {
        version.error().message = "pv: " + version.error().message;
        return std::unexpected(std::move(version.error()));
    }
    // Refused before the join below, so a pv that is not four numbers never becomes a folder name
    // under location.
    if (auto refusal = runtime_version_refusal("pv", *version)) {
        return std::unexpected(std::move(*refusal));
    }
    auto location = key.text(L"location");
    if (!location) {
        location.error().message = "location: " + location.error().message;
        return std::unexpected(std::move(location.error()));
    }
    const platform::Path folder{*location};
    // A relative location would name a folder that depends on the current directory.
    if (!folder.is_absolute()) {
        return std::unexpected(
            PlatformError{"location \"" + to_utf8(*location) + "\" is not an absolute path"});
    }
    auto library = runtime_library_in(folder / *version);
    if (!library) {
        return std::unexpected(std::move(library.error()));
    }
    return RuntimeClient{std::move(*library), std::move(*version), RuntimeKind::evergreen};
}

}  // namespace

bool is_runtime_version(std::wstring_view text) noexcept {
    return runtime_version_parts(text).has_value();
}

bool is_supported_runtime_version(std::wstring_view text) noexcept {
    const auto parts = runtime_version_parts(text);
    return parts && *parts >= *runtime_version_parts(runtime_minimum_version);
}

PlatformResult<RuntimeClient> find_runtime_client() {
    // A set, non-empty variable decides alone: if it fails, that failure is returned without
    // trying the registry.
    if (auto folder = runtime_environment_text(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER");
        folder && !folder->empty()) {
        auto client = fixed_version_client(*folder);
        if (!client) {
            client.error().message = "no WebView2 Runtime in WEBVIEW2_BROWSER_EXECUTABLE_FOLDER: " +
                                     client.error().message;
        }
        return client;
    }
    struct Place {
        const char* what;
        HKEY root;
        const wchar_t* software;
        REGSAM view;
        const wchar_t* branch;
        PlatformResult<RuntimeClient> (*read)(const RegistryKey&);
    };
    // The places are tried in this order, machine before user and ClientState before Clients; the
    // machine's keys are read through the 32-bit registry view.
    const std::array<Place, 4> places{{
        {"the machine's ClientState entry", HKEY_LOCAL_MACHINE, L"SOFTWARE", KEY_WOW64_32KEY,
         L"ClientState", client_from_client_state},
        {"the user's ClientState entry", HKEY_CURRENT_USER, L"Software", 0, L"ClientState",
         client_from_client_state},
        {"the machine's Clients entry", HKEY_LOCAL_MACHINE, L"SOFTWARE", KEY_WOW64_32KEY,
         L"Clients", client_from_clients},
        {"the user's Clients entry", HKEY_CURRENT_USER, L"Software", 0, L"Clients",
         client_from_clients},
    }};
    std::string passed_over;
    for (const Place& place : places) {
        auto key = RegistryKey::open(place.root, runtime_key_path(place.software, place.branch),
                                     place.view);
        // A key that will not open counts as that place's failure, in the same form as a read
        // error.
        auto client = key ? place.read(*key)
                          : PlatformResult<RuntimeClient>{std::unexpect, std::move(key.error())};
        if (client) {
            return client;
        }
        // Each failure is kept with its place's description and joined by "; ", so the final error
        // lists all four places in order.
        passed_over += (passed_over.empty() ? "" : "; ") + std::string{place.what} + ": " +
                       client.error().message;
    }
    return std::unexpected(PlatformError{"no WebView2 Runtime found: " + passed_over});
}

}  // namespace kandrel::win32::webview2
