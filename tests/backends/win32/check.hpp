#pragma once
// A small self-checking test runner for the Win32 layer: GoogleTest has no build for the
// cross toolchain here, and these tests run under Wine. Each test is a function registered
// with KANDREL_TEST; the runner prints every failed check and closes with "N passed, N failed".

#include <source_location>
#include <sstream>
#include <string>
#include <string_view>

namespace kandrel::win32::testing {

using TestFunction = void (*)();

// Adds a test to the run; returns true so that it can initialise a namespace-scope constant.
bool register_test(std::string_view name, TestFunction function);

// Records a failed check of the running test.
void fail(std::string_view what, std::source_location where);

inline bool check(bool condition, std::string_view what,
                  std::source_location where = std::source_location::current()) {
    if (!condition) {
        fail(what, where);
    }
    return condition;
}

template <class A, class B>
bool check_equal(const A& actual, const B& expected, std::string_view what,
                 std::source_location where = std::source_location::current()) {
    if (actual == expected) {
        return true;
    }
    std::ostringstream text;
    text << what << ": got [" << actual << "], expected [" << expected << "]";
    fail(text.str(), where);
    return false;
}

// Runs every registered test (or those whose name contains `filter`); returns the failed count.
int run_all(std::string_view filter);

}  // namespace kandrel::win32::testing

#define KANDREL_TEST(name)                                      \
    static void name();                                         \
    [[maybe_unused]] static const bool name##_registered =      \
        ::kandrel::win32::testing::register_test(#name, &name); \
    static void name()
