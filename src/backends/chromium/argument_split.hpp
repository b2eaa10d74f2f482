#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kandrel::chromium {

// Splits one command-line text into arguments, as the browser-arguments option of the web
// engine is written: at runs of blanks (space, tab, line feed), with double quotes grouping
// blanks into an argument (the quotes themselves dropped) and a backslash before a double
// quote keeping that quote. `--rules="MAP a b"` gives the one argument `--rules=MAP a b`.
[[nodiscard]] std::vector<std::string> split_arguments(std::string_view text);

}  // namespace kandrel::chromium
