// The program's own Windows path against the standard library's, which it stands in for: the
// same answers for the paths a profile folder, a state file or the runtime's folder can be.

#include "support/text/windows_path.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include "src/backends/win32/system/wide_text.hpp"
#include "tests/backends/win32/check.hpp"

namespace {

using kandrel::text::WindowsPath;
using kandrel::win32::testing::check;
using kandrel::win32::testing::check_equal;

// Returns the sample texts built once as a function-local static. The join test walks the list
// twice in nested loops, so it is returned by reference. The samples are relative paths,
// drive-relative paths, drive-absolute paths, root-relative paths, UNC paths, mixed and doubled
// separators, a verbatim prefix, colons after a digit and after a letter, real file names and
// non-ASCII text.
const std::vector<std::wstring>& windows_path_samples() {
    // The tests require only that both types agree, so a sample needs no expected answer of its
    // own. Adding a line here extends both tests, and the pair test grows with the square of the
    // count.
    static const std::vector<std::wstring> samples{L"",
                                                   L"a",
                                                   L"a\\b",
                                                   L"a/b",
                                                   L"a\\b\\",
                                                   L"a\\\\b",
                                                   L"a//b//",
                                                   L".",
                                                   L"..",
                                                   L"..\\x",
                                                   L"C:",
                                                   L"C:\\",
                                                   L"C:/",
                                                   L"C:a",
                                                   L"C:a\\b",
                                                   L"C:\\a",
                                                   L"C:\\a\\b",
                                                   L"C:\\\\a",
                                                   L"c:\\a",
                                                   L"D:\\a\\b\\",
                                                   L"\\",
                                                   L"\\a",
                                                   L"/a/b",
                                                   L"\\\\",
                                                   L"\\\\server",
                                                   L"\\\\server\\",
                                                   L"\\\\server\\share",
                                                   L"\\\\server\\share\\x",
                                                   L"//server/share",
                                                   L"\\\\\\x",
                                                   L"\\\\?\\C:\\x",
                                                   L"1:x",
                                                   L"a:b\\c",
                                                   L"C:\\Users\\me\\AppData\\Local",
                                                   L"EBWebView\\x64\\EmbeddedBrowserWebView.dll",
                                                   L"name.json",
                                                   L"x.json.123.tmp",
                                                   L"\u00e9t\u00e9\\\u65e5\u672c"};
    return samples;
}

// Quotes the UTF-8 form so a failure names its sample, and so the empty sample shows as "" instead
// of vanishing from the message.
std::string windows_path_shown(const std::wstring& text) {
    return "\"" + kandrel::win32::to_utf8(text) + "\"";
}

}  // namespace

// For each sample, compares four predicates and the filename and parent_path parts. For example,
// L"C:a" has a root name but no root directory, so both types must report it as not absolute.
KANDREL_TEST(windows_path_parts_are_the_standard_ones) {
    for (const std::wstring& text : windows_path_samples()) {
        const WindowsPath ours{text};
        const std::filesystem::path standard{text};
        const std::string shown = windows_path_shown(text);
        check(ours.has_root_name() == standard.has_root_name(), shown + " root name");
        check(ours.has_root_directory() == standard.has_root_directory(), shown + " root dir");
        check(ours.has_relative_path() == standard.has_relative_path(), shown + " relative");
        check(ours.is_absolute() == standard.is_absolute(), shown + " absolute");
        // Both sides are compared as UTF-8 text, the same form the failure label uses.
        check_equal(kandrel::win32::to_utf8(ours.filename().native()),
                    kandrel::win32::to_utf8(standard.filename().native()), shown + " filename");
        check_equal(kandrel::win32::to_utf8(ours.parent_path().native()),
                    kandrel::win32::to_utf8(standard.parent_path().native()), shown + " parent");
    }
}

// Runs every ordered pair of the 38 samples, 1444 in all. Join rules depend on both sides: "C:" /
// "a" gives "C:a" with no separator, while "C:\\a" / "\\x" keeps only the root name of the left
// side and gives "C:\\x".
KANDREL_TEST(windows_path_joins_and_compares_as_the_standard_one) {
    for (const std::wstring& left : windows_path_samples()) {
        for (const std::wstring& right : windows_path_samples()) {
            const std::string shown = windows_path_shown(left) + ", " + windows_path_shown(right);
            const std::filesystem::path joined = std::filesystem::path{left} / right;
            // The right operand goes in as a wide string, not a WindowsPath, so the join is
            // checked with the argument type the program passes.
            check_equal(kandrel::win32::to_utf8((WindowsPath{left} / right).native()),
                        kandrel::win32::to_utf8(joined.native()), shown + " joined");
            // Only the two equality verdicts are compared, so a pair such as "a/b" and "a\\b" must
            // be judged the same way by both types.
            check((WindowsPath{left} == WindowsPath{right}) ==
                      (std::filesystem::path{left} == std::filesystem::path{right}),
                  shown + " equal");
        }
    }
}
