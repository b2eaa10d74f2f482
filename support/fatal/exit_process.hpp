#pragma once

namespace kandrel::fatal {

// Ends the process with `code` at once. Nothing of ours is flushed or released: no static
// destructors, no exit handlers, no stream flush (standard error is written unbuffered anyway).
// Windows: ExitProcess (the system still ends the other threads and tells loaded DLLs, which lets
// system components tidy their own state). Linux: std::_Exit.
[[noreturn]] void exit_process(int code) noexcept;

}  // namespace kandrel::fatal
