// The command line as a second instance hands it over: split by the C runtime's rules.

#include "src/backends/win32/system/command_line.hpp"

#include <string>
#include <vector>

#include "src/backends/win32/system/wide_text.hpp"
#include "tests/backends/win32/check.hpp"

namespace {

using kandrel::win32::testing::check_equal;

// Wraps each argument in angle brackets, so argument boundaries and empty arguments show in the
// compared text: {"prog", ""} becomes "<prog><>".
std::string joined(const std::vector<std::wstring>& arguments) {
    std::string text;
    for (const std::wstring& argument : arguments) {
        text += "<" + kandrel::win32::to_utf8(argument) + ">";
    }
    return text;
}

// Each case pairs a whole command line with its expected arguments. The program name follows
// quoting but not backslash escapes, while later arguments apply the backslash counts noted beside
// the cases. An empty line still yields one empty argument.
KANDREL_TEST(command_line_is_split_by_the_c_runtime_rules) {
    struct Case {
        const wchar_t* line;
        const char* expected;
    };
    const Case cases[] = {
        {L"prog a b", "<prog><a><b>"},
        {L"\"C:\\Program Files\\Kandrel\\kandrel.exe\" x",
         "<C:\\Program Files\\Kandrel\\kandrel.exe><x>"},
        {L"prog \"a b\" c", "<prog><a b><c>"},
        {L"prog   a\t\tb  ", "<prog><a><b>"},
        {L"prog", "<prog>"},
        {L"", "<>"},
        {L"prog \"\"", "<prog><>"},
        {L"prog a\\\\b", "<prog><a\\\\b>"},        // backslashes before no mark stay
        {L"prog a\\\"b", "<prog><a\"b>"},          // 1 backslash + mark: literal mark
        {L"prog a\\\\\"b c\"", "<prog><a\\b c>"},  // 2 backslashes + mark: 1 and quoting
        {L"prog a\\\\\\\"b", "<prog><a\\\"b>"},    // 3 backslashes + mark: 1 and literal mark
        {L"prog \"a\"\"b\"", "<prog><a\"b>"},      // doubled mark inside quotes
        {L"prog a\"b\"c", "<prog><abc>"},
        {L"prog \"open to the end", "<prog><open to the end>"},
        {L"prog C:\\dir\\", "<prog><C:\\dir\\>"},
        {L"prog \"C:\\dir\\\\\"", "<prog><C:\\dir\\>"},
        {L"prog pipe|arg", "<prog><pipe|arg>"},
        {L"\"pro g\"x y", "<pro gx><y>"},  // the name knows quoting but no escapes
        {L"C:\\a\\\"b c", "<C:\\a\\b c>"},
    };
    for (const Case& one : cases) {
        // The wide line itself, in UTF-8, labels a failure, so the failing case is named.
        check_equal(joined(kandrel::win32::split_command_line(one.line)), std::string{one.expected},
                    kandrel::win32::to_utf8(one.line));
    }
}

// A high surrogate followed by a low one encodes as a single four-byte UTF-8 sequence. Either half
// alone makes the strict conversion return no value, while the lossy one replaces it with a
// three-byte sequence and keeps the characters around it.
KANDREL_TEST(wide_text_tells_invalid_unicode_apart) {
    using kandrel::win32::to_utf8;
    using kandrel::win32::to_utf8_strict;
    const std::wstring pair = {L'a', static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    const std::wstring lone_high = {L'a', static_cast<wchar_t>(0xD83D), L'b'};
    const std::wstring lone_low = {static_cast<wchar_t>(0xDE00)};
    check_equal(to_utf8_strict(pair).value_or("none"), std::string{"a\xF0\x9F\x98\x80"}, "pair");
    kandrel::win32::testing::check(!to_utf8_strict(lone_high), "unpaired high surrogate");
    kandrel::win32::testing::check(!to_utf8_strict(lone_low), "unpaired low surrogate");
    check_equal(to_utf8(lone_high),
                std::string{"a\xEF\xBF\xBD"
                            "b"},
                "lossy form");
    // Text going to wide form and back must come out byte for byte.
    check_equal(to_utf8(kandrel::win32::to_wide("\xC3\xA9t\xC3\xA9")),
                std::string{"\xC3\xA9t\xC3\xA9"}, "round trip");
}

}  // namespace
