// A received hand-over: the first byte picks our tag or another one, the rest are the bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_input.hpp"
#include "src/plugins/single_instance/handover_message.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kandrel::single_instance;
    if (size == 0) {
        return 0;
    }
    const std::uint64_t tag = data[0] % 2 == 0 ? handover_tag : data[0];
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    const auto request = read_handover_message(tag, bytes);
    kandrel::fuzz::require(request.has_value() == (tag == handover_tag));
    // A sender always has its program path, so a text without "|" has no sent form of its own.
    if (!request || request->arguments.empty()) {
        return 0;
    }
    // What was read is sent again unchanged: its parts hold no "|" and no NUL and are UTF-8.
    const auto payload = build_handover_payload(request->working_directory, request->arguments);
    const auto again = read_handover_message(handover_tag, payload);
    kandrel::fuzz::require(again.has_value() && *again == *request);
    return 0;
}
