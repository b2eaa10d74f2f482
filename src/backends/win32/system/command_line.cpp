/*
 * Splits a raw command line into arguments by the C runtime's rules and turns the process's own
 * arguments into UTF-8. The program name is read first under simpler rules. Each later argument is
 * then built by counting runs of backslashes and deciding, at a quotation mark, between a literal
 * mark and a quoting toggle.
 */
#include "src/backends/win32/system/command_line.hpp"

#include <windows.h>

#include "src/backends/win32/system/wide_text.hpp"

namespace kandrel::win32 {

namespace {

bool is_blank(wchar_t c) noexcept {
    return c == L' ' || c == L'\t';
}

}  // namespace

std::vector<std::wstring> split_command_line(std::wstring_view line) {
    std::vector<std::wstring> arguments;
    std::size_t at = 0;

    // The program name: quotation marks toggle quoting and are dropped, nothing is escaped.
    std::wstring program;
    bool quoted_name = false;
    while (at < line.size() && (quoted_name || !is_blank(line[at]))) {
        if (line[at] == L'"') {
            quoted_name = !quoted_name;
        } else {
            program += line[at];
        }
        ++at;
    }
    // The program name is always pushed, so even an empty line yields one empty argument.
    arguments.push_back(std::move(program));

    for (;;) {
        while (at < line.size() && is_blank(line[at])) {
            ++at;
        }
        if (at >= line.size()) {
            break;
        }
        std::wstring argument;
        bool quoted = false;
        while (at < line.size() && (quoted || !is_blank(line[at]))) {
            std::size_t backslashes = 0;
            while (at < line.size() && line[at] == L'\\') {
                ++backslashes;
                ++at;
            }
            // Example: three backslashes and then a mark give one backslash and a literal mark,
            // while two backslashes give one backslash and toggle quoting.
            if (at < line.size() && line[at] == L'"') {
                argument.append(backslashes / 2, L'\\');
                if (backslashes % 2 == 1) {
                    argument += L'"';
                    ++at;
                } else if (quoted && at + 1 < line.size() && line[at + 1] == L'"') {
                    argument += L'"';
                    at += 2;
                } else {
                    quoted = !quoted;
                    ++at;
                }
            } else {
                // Backslashes not followed by a mark are kept as they are, and a blank that ends
                // the argument is left for the outer loop to skip.
                argument.append(backslashes, L'\\');
                if (at < line.size() && (quoted || !is_blank(line[at]))) {
                    argument += line[at++];
                }
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::vector<std::string> process_arguments() {
    std::vector<std::string> arguments;
    for (const std::wstring& argument : split_command_line(GetCommandLineW())) {
        arguments.push_back(to_utf8(argument));
    }
    return arguments;
}

}  // namespace kandrel::win32
