// The window-state file: reading any text, and reading back what writing its records gives.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_input.hpp"
#include "src/plugins/window_state/load_window_states.hpp"
#include "src/plugins/window_state/state_file_format.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kandrel;
    const auto records = window_state::parse_window_states(fuzz::as_text(data, size));
    if (!records) {
        fuzz::require(!records.error().empty());
        return 0;
    }
    const auto again = window_state::parse_window_states(window_state::write_state_text(*records));
    fuzz::require(again.has_value() && *again == *records);
    return 0;
}
