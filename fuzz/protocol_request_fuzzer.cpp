// The custom-scheme request of a page: the first line is the address, then "name: value" header
// lines up to an empty line, then the body.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_input.hpp"
#include "src/ipc/protocol_request.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kandrel;
    std::string_view text = fuzz::as_text(data, size);
    platform::HttpRequest request;
    request.method = "POST";
    request.url = std::string(fuzz::take_line(text));
    while (!text.empty()) {
        const std::string_view line = fuzz::take_line(text);
        if (line.empty()) {
            break;
        }
        const auto colon = line.find(':');
        std::string_view value = colon == std::string_view::npos ? "" : line.substr(colon + 1);
        if (value.starts_with(' ')) {
            value.remove_prefix(1);
        }
        request.headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
    }
    request.body.assign(text.begin(), text.end());

    const auto by_copy = ipc::parse_protocol_request(request);
    const auto by_move = ipc::parse_protocol_request(std::move(request));
    // Both readings see the same request, so they agree on whether and why it fails.
    fuzz::require(by_copy.has_value() == by_move.has_value());
    if (!by_copy) {
        fuzz::require(!by_copy.error().empty() && by_copy.error() == by_move.error());
    }
    return 0;
}
