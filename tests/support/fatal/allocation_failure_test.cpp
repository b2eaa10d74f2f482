#include "support/fatal/allocation_failure.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <new>
#include <set>

namespace {

// Keeps the compiler from dropping allocations whose result is otherwise unused.
void* volatile sink = nullptr;

// More than any system hands out: the request fails at once.
constexpr std::size_t refused = std::size_t{1} << 62;
#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator (run with allocator_may_return_null=1) warns about the refused
// request on its own line before answering null; the report that follows is ours.
constexpr const char* refused_report = "\nmemory allocation of 4611686018427387904 bytes failed\n$";
#else
constexpr const char* refused_report = "^memory allocation of 4611686018427387904 bytes failed\n$";
#endif

class AllocationFailure : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(AllocationFailure, EveryFormOfNewReportsTheSizeAndAborts) {
    // Not exit code 101: the process ends through the fail-fast facility (SIGABRT here).
    const auto aborted = ::testing::KilledBySignal(SIGABRT);
    const auto aligned = std::align_val_t{64};
    EXPECT_EXIT(sink = ::operator new(refused), aborted, refused_report);
    EXPECT_EXIT(sink = ::operator new[](refused), aborted, refused_report);
    EXPECT_EXIT(sink = ::operator new(refused, std::nothrow), aborted, refused_report);
    EXPECT_EXIT(sink = ::operator new[](refused, std::nothrow), aborted, refused_report);
    EXPECT_EXIT(sink = ::operator new(refused, aligned), aborted, refused_report);
    EXPECT_EXIT(sink = ::operator new[](refused, aligned), aborted, refused_report);
    EXPECT_EXIT(sink = ::operator new(refused, aligned, std::nothrow), aborted, refused_report);
    EXPECT_EXIT(sink = ::operator new[](refused, aligned, std::nothrow), aborted, refused_report);
}

TEST_F(AllocationFailure, TheReportIsTheFixedText) {
    EXPECT_EXIT(kandrel::fatal::report_allocation_failure(12345),
                ::testing::KilledBySignal(SIGABRT), "^memory allocation of 12345 bytes failed\n$");
    EXPECT_EXIT(kandrel::fatal::report_allocation_failure(SIZE_MAX),
                ::testing::KilledBySignal(SIGABRT),
                "^memory allocation of 18446744073709551615 bytes failed\n$");
}

struct alignas(256) Wide {
    unsigned char bytes[256];
};

TEST(ReplacedAllocator, GivesUsableBlocksOfEveryForm) {
    // Aligned forms keep their alignment, arrays included.
    auto* one = new Wide{};
    auto* many = new Wide[3];
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(one) % 256, 0U);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(many) % 256, 0U);
    delete one;
    delete[] many;

    auto* nothrow = new (std::nothrow) int(5);
    ASSERT_NE(nothrow, nullptr);
    EXPECT_EQ(*nothrow, 5);
    delete nothrow;

    // Zero-byte requests still get distinct blocks.
    std::set<void*> blocks;
    for (int i = 0; i < 4; ++i) {
        blocks.insert(::operator new(0));
    }
    EXPECT_EQ(blocks.size(), 4U);
    for (void* block : blocks) {
        EXPECT_NE(block, nullptr);
        ::operator delete(block);
    }
    void* small_aligned = ::operator new (1, std::align_val_t{2});
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(small_aligned) % 2, 0U);
    ::operator delete (small_aligned, std::align_val_t{2});
}

}  // namespace
