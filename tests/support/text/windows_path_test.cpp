/*
 * Checks WindowsPath decomposition into filename and parent, joining with operator/, and equality.
 * Each table row runs through every query. The wide text is narrowed to a std::string only to
 * label failures.
 */
#include "support/text/windows_path.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kandrel::text {
namespace {

TEST(WindowsPath, Parts) {
    struct Case {
        const wchar_t* text;
        bool absolute;
        bool relative_part;
        const wchar_t* filename;
        const wchar_t* parent;
    };
    // A trailing separator leaves an empty filename. Repeated separators count as one, so "a//b"
    // has parent "a". "C:" has a root name but no root directory, so it is not absolute. "\a" has
    // a root directory but no root name, so it is not absolute either.
    const Case cases[] = {
        {L"", false, false, L"", L""},
        {L"a", false, true, L"a", L""},
        {L"a\\b\\", false, true, L"", L"a\\b"},
        {L"a//b", false, true, L"b", L"a"},
        {L"C:", false, false, L"", L"C:"},
        {L"C:\\", true, false, L"", L"C:\\"},
        {L"C:a", false, true, L"a", L"C:"},
        {L"C:\\a", true, true, L"a", L"C:\\"},
        {L"C:/a/b", true, true, L"b", L"C:/a"},
        {L"\\a", false, true, L"a", L"\\"},
        // Two leading separators are a root directory, as the toolchain's own path has it.
        {L"\\\\server\\share", false, true, L"share", L"\\\\server"},
        {L"\\\\server", false, true, L"server", L"\\"},
        {L"\\\\\\x", false, true, L"x", L"\\"},
    };
    for (const Case& c : cases) {
        const WindowsPath path{c.text};
        const std::wstring shown{c.text};
        // Narrowing copies each wchar_t into a char, which reads correctly only for ASCII text;
        // the rows use nothing else.
        EXPECT_EQ(path.is_absolute(), c.absolute) << std::string(shown.begin(), shown.end());
        EXPECT_EQ(path.has_relative_path(), c.relative_part)
            << std::string(shown.begin(), shown.end());
        EXPECT_EQ(path.filename().native(), c.filename) << std::string(shown.begin(), shown.end());
        EXPECT_EQ(path.parent_path().native(), c.parent) << std::string(shown.begin(), shown.end());
    }
}

TEST(WindowsPath, Joins) {
    struct Case {
        const wchar_t* left;
        const wchar_t* right;
        const wchar_t* joined;
    };
    // An absolute right side replaces the left. A right side that starts with a separator keeps
    // only the left's root name, which is why the UNC-looking text becomes "C:\\server\share". A
    // right side with the same root name is appended to the left. A right side with another root
    // name replaces the left.
    const Case cases[] = {
        {L"C:\\Users", L"app", L"C:\\Users\\app"},
        {L"C:\\Users\\", L"app", L"C:\\Users\\app"},
        {L"", L"app", L"app"},
        {L"C:", L"app", L"C:app"},
        {L"C:\\Users", L"D:\\x", L"D:\\x"},
        {L"C:\\Users", L"\\\\server\\share", L"C:\\\\server\\share"},
        // A root directory keeps only the root name; the same root name is dropped, another
        // one replaces.
        {L"C:\\Users\\me", L"\\x", L"C:\\x"},
        {L"C:\\Users", L"C:x", L"C:\\Users\\x"},
        {L"C:\\Users", L"D:x", L"D:x"},
        {L"a", L"..\\b", L"a\\..\\b"},
    };
    for (const Case& c : cases) {
        const std::wstring left{c.left};
        const std::wstring right{c.right};
        EXPECT_EQ((WindowsPath{c.left} / c.right).native(), c.joined)
            << std::string(left.begin(), left.end()) << " / "
            << std::string(right.begin(), right.end());
    }
}

// Equality compares path elements one by one. "/" and "\" and runs of separators compare equal. A
// trailing separator adds an empty element, so it matters. Drive letters are compared
// case-sensitively.
TEST(WindowsPath, EqualsNameByName) {
    EXPECT_EQ(WindowsPath{L"C:\\a\\\\b"}, WindowsPath{L"C:/a/b"});
    EXPECT_EQ(WindowsPath{L"a\\b\\"}, WindowsPath{L"a/b//"});
    EXPECT_NE(WindowsPath{L"a\\b\\"}, WindowsPath{L"a\\b"});
    EXPECT_NE(WindowsPath{L"C:\\a"}, WindowsPath{L"c:\\a"});
    EXPECT_NE(WindowsPath{L"C:a"}, WindowsPath{L"C:\\a"});
    EXPECT_EQ(WindowsPath{L"\\\\server\\a"}, WindowsPath{L"//server/a"});
    EXPECT_NE(WindowsPath{L"a\\b"}, WindowsPath{L"a\\c"});
}

}  // namespace
}  // namespace kandrel::text
