#include "src/plugins/single_instance/handover_message.hpp"

#include <algorithm>

#include "support/text/utf8.hpp"

namespace kandrel::single_instance {

namespace {

constexpr char separator = '|';

}  // namespace

std::vector<std::uint8_t> build_handover_payload(std::string_view working_directory,
                                                 std::span<const std::string> arguments) {
    std::string text{text::is_valid_utf8(working_directory) ? working_directory : ""};
    text += separator;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        if (index > 0) {
            text += separator;
        }
        text += text::decode_utf8_lossy(arguments[index]);
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() + 1);
    for (const char unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit));
    }
    bytes.push_back(0);
    return bytes;
}

std::optional<HandoverRequest> read_handover_message(std::uint64_t tag,
                                                     std::span<const std::uint8_t> bytes) {
    if (tag != handover_tag) {
        return std::nullopt;
    }
    const auto end = std::ranges::find(bytes, std::uint8_t{0});
    const std::string_view raw{reinterpret_cast<const char*>(bytes.data()),
                               static_cast<std::size_t>(end - bytes.begin())};
    // "|" is ASCII and never inside a multi-byte sequence, so decoding first splits the same.
    const std::string decoded = text::decode_utf8_lossy(raw);

    HandoverRequest request;
    std::string_view rest{decoded};
    auto cut = rest.find(separator);
    request.working_directory = std::string{rest.substr(0, cut)};
    while (cut != std::string_view::npos) {
        rest.remove_prefix(cut + 1);
        cut = rest.find(separator);
        request.arguments.emplace_back(rest.substr(0, cut));
    }
    return request;
}

}  // namespace kandrel::single_instance
