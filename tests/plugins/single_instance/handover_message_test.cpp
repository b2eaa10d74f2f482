#include "src/plugins/single_instance/handover_message.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kandrel::single_instance {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

struct PayloadCase {
    const char* name;
    std::string working_directory;
    std::vector<std::string> arguments;
    std::string_view expected;  // NUL included
};

class PayloadTest : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(PayloadTest, IsTheDirectoryThenTheArgumentsJoinedByABarAndOneNul) {
    const PayloadCase& c = GetParam();
    EXPECT_EQ(build_handover_payload(c.working_directory, c.arguments), bytes_of(c.expected));
}

using namespace std::string_view_literals;

INSTANTIATE_TEST_SUITE_P(
    Forms, PayloadTest,
    ::testing::Values(PayloadCase{"ProgramPathOnly",
                                  "C:\\Users\\ana",
                                  {"C:\\Kandrel\\kandrel.exe"},
                                  "C:\\Users\\ana|C:\\Kandrel\\kandrel.exe\0"sv},
                      PayloadCase{"SeveralArguments",
                                  "D:\\w",
                                  {"k.exe", "--open", "two words"},
                                  "D:\\w|k.exe|--open|two words\0"sv},
                      // No escaping: the bar travels as it is.
                      PayloadCase{"BarInsideAnArgumentAndTheDirectory",
                                  "C:\\a|b",
                                  {"k.exe", "x|y"},
                                  "C:\\a|b|k.exe|x|y\0"sv},
                      PayloadCase{"NoArgumentsAtAll", "C:\\w", {}, "C:\\w|\0"sv},
                      PayloadCase{"UnreadableDirectory", "", {"k.exe"}, "|k.exe\0"sv},
                      PayloadCase{
                          "DirectoryNotValidUtf8IsSentEmpty", "C:\\\xFF", {"k.exe"}, "|k.exe\0"sv},
                      PayloadCase{"IllFormedArgumentGetsReplacementCharacters",
                                  "C:\\w",
                                  {"k.exe", "a\xC3"},
                                  "C:\\w|k.exe|a\xEF\xBF\xBD\0"sv},
                      PayloadCase{"Utf8StaysAsItIs",
                                  "C:\\Users\\J\xC3\xB6rg",
                                  {"k.exe", "\xE2\x82\xAC"},
                                  "C:\\Users\\J\xC3\xB6rg|k.exe|\xE2\x82\xAC\0"sv}),
    [](const auto& test_case) { return std::string{test_case.param.name}; });

struct ReadCase {
    const char* name;
    std::uint64_t tag;
    std::string_view bytes;  // exactly what the sender declared
    std::optional<HandoverRequest> expected;
};

class ReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTest, GivesTheDirectoryAndTheArguments) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(read_handover_message(c.tag, bytes_of(c.bytes)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ReadTest,
    ::testing::Values(
        ReadCase{"WellFormed", 1542, "C:\\w|k.exe\0"sv, HandoverRequest{"C:\\w", {"k.exe"}}},
        ReadCase{"BarInAnArgumentSplitsIt", 1542, "C:\\w|k.exe|x|y\0"sv,
                 HandoverRequest{"C:\\w", {"k.exe", "x", "y"}}},
        ReadCase{"BarInTheDirectoryCutsItAtTheFirst", 1542, "C:\\a|b|k.exe\0"sv,
                 HandoverRequest{"C:\\a", {"b", "k.exe"}}},
        ReadCase{"NoBarIsAllDirectory", 1542, "C:\\w\0"sv, HandoverRequest{"C:\\w", {}}},
        ReadCase{"TrailingBarIsAnEmptyArgument", 1542, "C:\\w|\0"sv,
                 HandoverRequest{"C:\\w", {""}}},
        ReadCase{"EmptyPiecesAreKept", 1542, "||\0"sv, HandoverRequest{"", {"", ""}}},
        ReadCase{"Empty", 1542, ""sv, HandoverRequest{"", {}}},
        ReadCase{"OnlyANul", 1542, "\0"sv, HandoverRequest{"", {}}},
        ReadCase{"TextEndsAtTheFirstNul", 1542, "C:\\w|k.exe\0|--hidden\0"sv,
                 HandoverRequest{"C:\\w", {"k.exe"}}},
        ReadCase{"WithoutNulTheTextEndsWithTheBytes", 1542, "C:\\w|k.exe"sv,
                 HandoverRequest{"C:\\w", {"k.exe"}}},
        ReadCase{"IllFormedUtf8BecomesReplacementCharacters", 1542, "C:\\\xFF|a\xE2\x82|b\0"sv,
                 HandoverRequest{"C:\\\xEF\xBF\xBD", {"a\xEF\xBF\xBD", "b"}}},
        ReadCase{"AnotherTagIsNotAHandover", 1543, "C:\\w|k.exe\0"sv, std::nullopt},
        ReadCase{"TagZero", 0, "C:\\w|k.exe\0"sv, std::nullopt},
        // dwData is pointer-sized: only the whole value 1542 counts.
        ReadCase{"TagWithHighBitsSet", (std::uint64_t{1} << 32) | 1542, "C:\\w|k.exe\0"sv,
                 std::nullopt}),
    [](const auto& test_case) { return std::string{test_case.param.name}; });

// The sender's count bounds the read, however far the memory behind it goes on.
TEST(ReadHandoverMessage, ReadsNothingBeyondTheDeclaredBytes) {
    const std::string_view buffer = "C:\\w|k.exe|--secret\0"sv;
    const std::vector<std::uint8_t> memory = bytes_of(buffer);
    // cbData shorter than the text: the message ends where the count does.
    const std::span<const std::uint8_t> declared{memory.data(), 10};
    EXPECT_EQ(read_handover_message(handover_tag, declared), (HandoverRequest{"C:\\w", {"k.exe"}}));
    // A count that cuts a multi-byte sequence leaves its start as one replacement character.
    const std::vector<std::uint8_t> euro = bytes_of("a|\xE2\x82\xAC\0"sv);
    EXPECT_EQ(read_handover_message(handover_tag, std::span{euro}.first(4)),
              (HandoverRequest{"a", {"\xEF\xBF\xBD"}}));
}

TEST(HandoverPayload, ReadsBackAsItWasSent) {
    const std::vector<std::string> arguments{"C:\\Program Files\\Kandrel\\kandrel.exe", "--profile",
                                             "J\xC3\xB6rg"};
    const auto payload = build_handover_payload("C:\\Users\\tester", arguments);
    EXPECT_EQ(read_handover_message(handover_tag, payload),
              (HandoverRequest{"C:\\Users\\tester", arguments}));
}

}  // namespace
}  // namespace kandrel::single_instance
