/*
 * Walks the text once, adding characters to the current argument and closing it at each unquoted
 * blank, so one pass yields all arguments in order.
 */
#include "src/backends/chromium/argument_split.hpp"

namespace kandrel::chromium {

std::vector<std::string> split_arguments(std::string_view text) {
    std::vector<std::string> arguments;
    std::string current;
    bool in_argument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
            current.push_back('"');
            in_argument = true;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
            // Setting in_argument here makes an empty pair of quotes, as in `a "" b`, yield an
            // empty argument.
            in_argument = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            if (in_argument) {
                arguments.push_back(std::move(current));
                current.clear();
                in_argument = false;
            }
        } else {
            current.push_back(c);
            in_argument = true;
        }
    }
    // Text that ends inside an open quote still yields its last argument, blanks kept.
    if (in_argument) {
        arguments.push_back(std::move(current));
    }
    return arguments;
}

}  // namespace kandrel::chromium
