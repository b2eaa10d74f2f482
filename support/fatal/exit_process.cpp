/*
 * Ends the process at once; ExitProcess never returns, so std::_Exit runs only off Windows.
 */
#include "support/fatal/exit_process.hpp"

#if defined(_WIN32)
#include <windows.h>
#endif

#include <cstdlib>

namespace kandrel::fatal {

void exit_process(int code) noexcept {
#if defined(_WIN32)
    ExitProcess(static_cast<UINT>(code));
#endif
    std::_Exit(code);
}

}  // namespace kandrel::fatal
