#pragma once
// Built with KANDREL_COUNT_ALLOCATIONS, the global allocation functions (global_new_delete.cpp)
// tell this function of every block that any form of operator new is asked for, before asking
// the system; the program that links that build defines it (the benchmarks count blocks with
// it). The program's own build neither calls it nor needs it.

namespace kandrel::fatal {

void on_allocation() noexcept;

}  // namespace kandrel::fatal
