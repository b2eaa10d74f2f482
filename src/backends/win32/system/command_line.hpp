#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kandrel::win32 {

// Splits a command line the way the C runtime fills argv. The program name comes first and
// ends at the first unquoted space or tab; its quotation marks are dropped and it knows no
// escapes. Every later argument ends at unquoted white space; quotation marks
// toggle quoting and are dropped; 2n backslashes before a quotation mark give n backslashes and
// the mark quotes, 2n+1 give n backslashes and a literal mark; inside quotes a doubled mark gives
// one literal mark; other backslashes are literal.
[[nodiscard]] std::vector<std::wstring> split_command_line(std::wstring_view line);

// The process's own arguments (GetCommandLineW, split as above) as UTF-8, the program's path
// first. An argument that is not valid Unicode has its unpaired surrogates replaced by U+FFFD.
[[nodiscard]] std::vector<std::string> process_arguments();

}  // namespace kandrel::win32
