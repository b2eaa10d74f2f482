// The window definition's JSON reader.
#include <cstddef>
#include <cstdint>

#include "context/window/window_definition_reader.hpp"
#include "fuzz/fuzz_input.hpp"

// Any text may fail to read, but each failure must carry a non-empty fault and a non-empty
// message; a successful reading is not checked further.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kandrel;
    const auto definition = window::read_window_definition(fuzz::as_text(data, size));
    if (!definition) {
        fuzz::require(!definition.error().fault.empty());
        fuzz::require(!definition.error().message().empty());
    }
    return 0;
}
