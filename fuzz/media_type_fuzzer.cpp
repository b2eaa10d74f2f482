// Media types: parsing any text, and reading back what serializing a parsed one gives.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_input.hpp"
#include "src/ipc/media_type.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kandrel;
    const auto parsed = ipc::parse_media_type(fuzz::as_text(data, size));
    if (!parsed) {
        return 0;
    }
    // The serialization of a media type parses to the same media type.
    const std::string text = ipc::serialize_media_type(*parsed);
    const auto again = ipc::parse_media_type(text);
    fuzz::require(again.has_value() && *again == *parsed);
    fuzz::require(ipc::serialize_media_type(*again) == text);
    return 0;
}
