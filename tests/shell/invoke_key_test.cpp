#include "src/shell/invoke_key.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "src/shell/builder.hpp"
#include "tests/fakes/fake_platform.hpp"

namespace kandrel::shell {
namespace {

TEST(Z85, EncodesLikeTheStandardsOwnExample) {
    const std::array<std::uint8_t, 8> hello{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
    EXPECT_EQ(z85_encode(hello), "HelloWorld");
}

TEST(Z85, EncodesTheExtremesOfAGroup) {
    const std::array<std::uint8_t, 8> extremes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    // 0xFFFFFFFF is 1 * 85^4 + ... = "%nSc0" in Z85.
    EXPECT_EQ(z85_encode(extremes), "00000%nSc0");
    EXPECT_EQ(z85_encode({}), "");
}

TEST(Z85, RefusesALengthThatIsNotAMultipleOfFour) {
    const std::array<std::uint8_t, 5> five{};
    EXPECT_EQ(z85_encode(five),
              std::unexpected(std::string{"Z85 input length must be a multiple of 4, not 5"}));
}

TEST(InvokeKey, Is20CharactersOfTheZ85AlphabetFromTheRandomSource) {
    fakes::FakeServices services{std::make_shared<fakes::FakeSession>()};
    services.settings.random_source = [](std::span<std::uint8_t> out) {
        std::memset(out.data(), 0xFF, out.size());
    };
    auto key = make_invoke_key(services);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->text(), "%nSc0%nSc0%nSc0%nSc0");
}

TEST(InvokeKey, AFailingRandomSourceIsReported) {
    fakes::FakeServices services{std::make_shared<fakes::FakeSession>()};
    services.settings.random_failure = "no entropy";
    auto key = make_invoke_key(services);
    ASSERT_FALSE(key.has_value());
    EXPECT_EQ(key.error().message, "no entropy");
}

TEST(InvokeKey, TwoBuildersNeverShareAKey) {
    auto platform = std::make_shared<fakes::FakePlatform>();
    const ShellBuilder first = create_shell_builder(platform);
    const ShellBuilder second = create_shell_builder(platform);
    EXPECT_NE(first.invoke_key(), second.invoke_key());
    for (const ShellBuilder* builder : {&first, &second}) {
        const std::string& text = builder->invoke_key().text();
        EXPECT_EQ(text.size(), 20U);
        EXPECT_EQ(text.find_first_not_of(z85_alphabet), std::string::npos) << text;
    }
}

TEST(InvokeKey, TheAlphabetHoldsNoQuoteOrBackslash) {
    EXPECT_EQ(z85_alphabet.size(), 85U);
    EXPECT_EQ(z85_alphabet.find_first_of("\\'\""), std::string_view::npos);
}

}  // namespace
}  // namespace kandrel::shell
