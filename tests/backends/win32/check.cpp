/*
 * A minimal test runner. Registrations made before main append a name and a function to a static
 * list. run_all runs each test whose name contains the filter, or every test when the filter is
 * empty. Before each test a shared failure count is set to zero; fail raises it, and a test passes
 * only if the count is still zero afterwards. An exception thrown by a test counts as one failure.
 * run_all returns the number of failed tests.
 */
#include "tests/backends/win32/check.hpp"

#include <cstdio>
#include <exception>
#include <vector>

namespace kandrel::win32::testing {

namespace {

struct Registered {
    std::string name;
    TestFunction function;
};

// The runner's own bookkeeping, filled before main by the registrations.
std::vector<Registered>& registry() {
    // A function-local static is built on first use, so registrations from other files before main
    // always find it constructed.
    static std::vector<Registered> tests;
    return tests;
}

int& failures_of_current() {
    static int failures = 0;
    return failures;
}

}  // namespace

bool register_test(std::string_view name, TestFunction function) {
    registry().push_back({std::string{name}, function});
    // The result is always true, which gives a registration a value to initialise.
    return true;
}

void fail(std::string_view what, std::source_location where) {
    ++failures_of_current();
    // %.* bounds the output by the view's size, since a string_view need not end in NUL.
    std::printf("  check failed at %s:%u: %.*s\n", where.file_name(),
                static_cast<unsigned>(where.line()), static_cast<int>(what.size()), what.data());
    // Flushing each line keeps output already printed even if the test then crashes.
    std::fflush(stdout);
}

int run_all(std::string_view filter) {
    int passed = 0;
    int failed = 0;
    for (const Registered& test : registry()) {
        // A substring match: the filter "Socket" runs every test whose name contains it.
        if (!filter.empty() && test.name.find(filter) == std::string::npos) {
            continue;
        }
        std::printf("[ RUN  ] %s\n", test.name.c_str());
        std::fflush(stdout);
        failures_of_current() = 0;
        try {
            test.function();
        } catch (const std::exception& error) {
            // The location here is the runner's own, because the place of the throw is not known.
            fail(std::string{"exception: "} + error.what(), std::source_location::current());
        } catch (...) {
            fail("exception of unknown type", std::source_location::current());
        }
        if (failures_of_current() == 0) {
            ++passed;
            std::printf("[  OK  ] %s\n", test.name.c_str());
        } else {
            ++failed;
            std::printf("[ FAIL ] %s\n", test.name.c_str());
        }
        std::fflush(stdout);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    // Zero when every selected test passed, so the result can serve as an exit status.
    return failed;
}

}  // namespace kandrel::win32::testing
