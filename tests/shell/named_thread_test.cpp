#include "src/shell/named_thread.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>

#include "support/fatal/panic.hpp"
#include "support/fatal/thread_name.hpp"

#ifndef _WIN32
#include <pthread.h>
#endif

namespace kandrel::shell {
namespace {

TEST(NamedThread, HandsTheTaskResultBackOnJoin) {
    auto thread = spawn_named_thread("worker", eight_mib_stack, [] { return std::string{"done"}; });
    ASSERT_TRUE(thread.has_value());
    EXPECT_EQ(join_thread(std::move(*thread)), "done");

    int ran = 0;
    auto void_thread = spawn_named_thread("void", eight_mib_stack, [&ran] { ++ran; });
    ASSERT_TRUE(void_thread.has_value());
    EXPECT_TRUE(join_thread(std::move(*void_thread)).has_value());
    EXPECT_EQ(ran, 1);
}

TEST(NamedThread, TheThreadKnowsItsFullNameAndTheSystemItsFirst15Bytes) {
    const std::string name = "generated corvel context creation";
    auto thread = spawn_named_thread(name, eight_mib_stack, [] {
        std::string system_name;
#ifndef _WIN32
        std::array<char, 64> buffer{};
        if (pthread_getname_np(pthread_self(), buffer.data(), buffer.size()) == 0) {
            system_name = buffer.data();
        }
#endif
        return std::pair{std::string{fatal::current_thread_name()}, system_name};
    });
    ASSERT_TRUE(thread.has_value());
    auto names = join_thread(std::move(*thread));
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(names->first, name);
#ifndef _WIN32
    EXPECT_EQ(names->second, "generated corve");
#endif
}

TEST(NamedThread, TheStackHoldsMoreThanTheDefaultMainThreadStack) {
    // 6 MiB of locals: beyond the 1 MiB a Windows main thread has, within the 8 MiB reserved.
    auto thread = spawn_named_thread("deep", eight_mib_stack, [] {
        std::array<volatile unsigned char, std::size_t{6} * 1024 * 1024> block;
        for (std::size_t i = 0; i < block.size(); i += 4096) {
            block[i] = static_cast<unsigned char>(i);
        }
        return static_cast<int>(block[4096]);
    });
    ASSERT_TRUE(thread.has_value());
    EXPECT_EQ(join_thread(std::move(*thread)), 0);
}

TEST(NamedThread, APanickingTaskIsReportedByTheJoin) {
    auto thread = spawn_named_thread("failing", eight_mib_stack, []() -> int {
        fatal::panic("task failed", fatal::SourceLocation{"src\\main", 19, 14});
    });
    ASSERT_TRUE(thread.has_value());
    auto joined = join_thread(std::move(*thread));
    ASSERT_FALSE(joined.has_value());
    EXPECT_TRUE(std::holds_alternative<TaskPanicked>(joined.error()));
}

TEST(NamedThread, AStackTheSystemCannotReserveIsItsError) {
    auto thread = spawn_named_thread("huge", std::numeric_limits<std::size_t>::max() / 2, [] {});
    ASSERT_FALSE(thread.has_value());
    EXPECT_NE(thread.error().code, 0);
    EXPECT_FALSE(thread.error().message.empty());
}

}  // namespace
}  // namespace kandrel::shell
