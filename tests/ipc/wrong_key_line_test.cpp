#include "src/ipc/wrong_key_line.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kandrel::ipc {
namespace {

// The value shown between the line's quotes.
std::string shown(const std::string& line) {
    const std::size_t open = line.find("received \"");
    const std::size_t close = line.rfind('"');
    if (open == std::string::npos || close == std::string::npos) {
        return "<no quotes>";
    }
    return line.substr(open + 10, close - open - 10);
}

TEST(WrongKeyLine, ReportsTheMismatchOnOneLineWithTheValueQuoted) {
    const std::string line = wrong_key_line("abc");
    EXPECT_NE(line.find("__CORVEL_INVOKE_KEY__"), std::string::npos);
    EXPECT_EQ(shown(line), "abc");
    EXPECT_TRUE(line.ends_with("\"abc\"\n"));
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
}

TEST(WrongKeyLine, EscapesEverythingThatCouldBreakOrForgeTheLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"a\nb", "a\\nb"},
        {"a\rforged line", "a\\rforged line"},
        {"\"quoted\"", "\\\"quoted\\\""},
        {"back\\slash", "back\\\\slash"},
        {"tab\there", "tab\\there"},
        {std::string("nul\0x", 5), "nul\\u{0000}x"},
        {"\x1b[2K\x7f", "\\u{001B}[2K\\u{007F}"},
        {"caf\xC3\xA9", "caf\\u{00E9}"},
        {"\xE2\x80\xA8\xE2\x80\xAE", "\\u{2028}\\u{202E}"},  // line separator, bidi override
        {"\xF0\x9F\x94\x91", "\\u{1F511}"},
        {"bad\xFF\xE2\x82", "bad\\xFF\\xE2\\x82"},
    };
    for (const auto& [received, escaped] : cases) {
        const std::string line = wrong_key_line(received);
        EXPECT_EQ(shown(line), escaped);
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << escaped;
        EXPECT_TRUE(std::all_of(line.begin(), line.end() - 1, [](char c) {
            return c >= 0x20 && c <= 0x7E;
        })) << escaped;
    }
}

TEST(WrongKeyLine, ALongValueIsCutAndTheRestCounted) {
    const std::string line = wrong_key_line(std::string(kShownKeyBytes + 10, 'k'));
    EXPECT_NE(line.find("\"" + std::string(kShownKeyBytes, 'k') + "\""), std::string::npos);
    EXPECT_NE(line.find("10 more bytes"), std::string::npos);
}

}  // namespace
}  // namespace kandrel::ipc
