/*
 * Checks the fatal-error reporting pieces: format_panic_report's fixed text, per-thread names and
 * identifiers, and run_guarded. run_guarded runs a body, turns a panic or an escaping exception
 * into one report on standard error and returns whether that happened. run_on_thread captures the
 * standard error descriptor around a fresh thread, so each test compares the whole written text
 * with the expected report. The last test has eight threads panic at once and requires the
 * captured text to split exactly into whole reports.
 */
#include "support/fatal/panic_report.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/fatal/panic.hpp"
#include "support/fatal/run_guarded.hpp"
#include "support/fatal/thread_id.hpp"
#include "support/fatal/thread_name.hpp"
#include "tests/support/fatal/stderr_capture.hpp"

namespace kandrel::fatal {
namespace {

using test_support::StderrCapture;

// The backslashes are kept as written, so reports print this as src\main:19:14.
constexpr SourceLocation context_site{"src\\main", 19, 14};

// A report is a newline, then thread 'name' (id) panicked at file:line:column:, a newline, the
// message and a final newline. An empty message still leaves its own empty line, an embedded
// newline passes through, and the largest identifier and line print in full decimal.
TEST(FormatPanicReport, HasTheFixedForm) {
    struct Case {
        std::string_view name;
        std::uint64_t id;
        std::string_view message;
        SourceLocation where;
        std::string_view expected;
    };
    const Case cases[] = {
        {"main", 4242, "unable to create thread with 8MiB stack", context_site,
         "\nthread 'main' (4242) panicked at src\\main:19:14:\n"
         "unable to create thread with 8MiB stack\n"},
        {"<unnamed>",
         7,
         "",
         {"a.cpp", 1, 1},
         "\nthread '<unnamed>' (7) panicked at a.cpp:1:1:\n\n"},
        {"generated corvel context creation",
         12,
         "two\nlines",
         {"x", 0, 0},
         "\nthread 'generated corvel context creation' (12) panicked at x:0:0:\ntwo\nlines\n"},
        {"t",
         std::numeric_limits<std::uint64_t>::max(),
         "m",
         {"f", std::numeric_limits<std::uint32_t>::max(), 5},
         "\nthread 't' (18446744073709551615) panicked at f:4294967295:5:\nm\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_panic_report(c.name, c.id, c.message, c.where), c.expected) << c.name;
    }
}

// A new thread starts as <unnamed>, and a thread it starts does not take its name.
TEST(ThreadName, IsPerThreadAndUnnamedByDefault) {
    std::string fresh;
    std::string named;
    std::string other;
    std::thread([&] {
        fresh = current_thread_name();
        // Longer than the 15 bytes the system keeps: the registry keeps it whole.
        set_current_thread_name("generated corvel context creation");
        named = current_thread_name();
        std::thread([&] { other = current_thread_name(); }).join();
    }).join();
    EXPECT_EQ(fresh, "<unnamed>");
    EXPECT_EQ(named, "generated corvel context creation");
    EXPECT_EQ(other, "<unnamed>");
}

TEST(ThreadId, IsTheSystemsIdentifier) {
    // On Linux the main thread's identifier is the process identifier.
    EXPECT_EQ(current_thread_id(), static_cast<std::uint64_t>(::getpid()));
    // A second thread must report a different, nonzero identifier.
    std::uint64_t second = 0;
    std::thread([&] { second = current_thread_id(); }).join();
    EXPECT_NE(second, current_thread_id());
    EXPECT_NE(second, 0U);
}

// Runs `body` under run_guarded on a new thread (named `name` when given) with standard error
// captured; gives the guard's result, the captured text and the thread's identifier.
struct GuardedRun {
    bool panicked{false};
    std::string output;
    std::uint64_t thread_id{0};
};

// The capture begins before the thread starts, and its text is read only after join, so everything
// the guard writes on that thread is included. The default where is the location the report shows
// for exceptions that are not panics.
template <typename F>
GuardedRun run_on_thread(const char* name, F body, SourceLocation where = {"guard", 1, 2}) {
    GuardedRun run;
    StderrCapture capture;
    std::thread([&] {
        if (name != nullptr) {
            set_current_thread_name(name);
        }
        run.thread_id = current_thread_id();
        run.panicked = run_guarded(body, where);
    }).join();
    run.output = capture.text();
    return run;
}

// The report carries the location passed to panic, not the guard's default {"guard", 1, 2}.
TEST(Panic, OnANamedThreadReportsItsNameAndStopsAtTheEntry) {
    const GuardedRun run = run_on_thread("generated corvel context creation", [] {
        panic("called `Result::unwrap()` on an `Err` value: x", context_site);
    });
    EXPECT_TRUE(run.panicked);
    EXPECT_EQ(run.output, "\nthread 'generated corvel context creation' (" +
                              std::to_string(run.thread_id) +
                              ") panicked at src\\main:19:14:\n"
                              "called `Result::unwrap()` on an `Err` value: x\n");
}

TEST(Panic, OnAnUnnamedThreadSaysUnnamed) {
    const GuardedRun run = run_on_thread(nullptr, [] {
        panic("boom", SourceLocation{"src\\shell\\t", 3, 9});
    });
    EXPECT_TRUE(run.panicked);
    EXPECT_EQ(run.output, "\nthread '<unnamed>' (" + std::to_string(run.thread_id) +
                              ") panicked at src\\shell\\t:3:9:\nboom\n");
}

TEST(Panic, PassesOrdinaryExceptionHandlersAndUnwindsLocals) {
    int caught_as_std = 0;
    int destroyed = 0;
    struct Sentinel {
        int* count;
        ~Sentinel() { ++*count; }
    };
    // The catch of std::exception must not see the panic, the sentinel must be destroyed exactly
    // once on the way out, and the line after the try must never run.
    const GuardedRun run = run_on_thread("w", [&] {
        try {
            Sentinel sentinel{&destroyed};
            panic("inner", context_site);
        } catch (const std::exception&) {
            ++caught_as_std;
        }
        ADD_FAILURE() << "the panic did not leave the function";
    });
    EXPECT_TRUE(run.panicked);
    EXPECT_EQ(caught_as_std, 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(run.output, "\nthread 'w' (" + std::to_string(run.thread_id) +
                              ") panicked at src\\main:19:14:\ninner\n");
}

// Exceptions other than panics are reported at run_guarded's location. A std::exception gives its
// what() text, and any other thrown value gives unknown_exception_message.
TEST(RunGuarded, ReportsOtherEscapingExceptionsAtItsLocation) {
    const SourceLocation where{"src\\shell\\thread", 40, 5};
    const GuardedRun std_error = run_on_thread(
        "w", [] { throw std::runtime_error("bad thing"); }, where);
    EXPECT_TRUE(std_error.panicked);
    EXPECT_EQ(std_error.output, format_panic_report("w", std_error.thread_id, "bad thing", where));

    const GuardedRun unknown = run_on_thread(
        "w", [] { throw 42; }, where);
    EXPECT_TRUE(unknown.panicked);
    EXPECT_EQ(unknown.output,
              format_panic_report("w", unknown.thread_id, unknown_exception_message, where));
}

// run_guarded returns false after a normal return and writes nothing at all.
TEST(RunGuarded, ANormalReturnIsNoPanicAndWritesNothing) {
    bool ran = false;
    const GuardedRun run = run_on_thread("w", [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(run.panicked);
    EXPECT_EQ(run.output, "");
}

// Eight threads each panic 40 times with a 1500-byte message, 320 reports in all.
TEST(Panic, ReportsOfConcurrentThreadsNeverInterleave) {
    constexpr int threads = 8;
    constexpr int rounds = 40;
    std::vector<std::string> expected(threads);
    std::string output;
    {
        StderrCapture capture;
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([t, &expected] {
                const std::string name = "worker " + std::to_string(t);
                set_current_thread_name(name);
                // Long enough that a report written in several writes would be cut by the others.
                const std::string message(1500, static_cast<char>('a' + t));
                const SourceLocation where{"w", 1, static_cast<std::uint32_t>(t)};
                // The expected text is computed on the thread itself, since it contains that
                // thread's identifier.
                expected[static_cast<std::size_t>(t)] =
                    format_panic_report(name, current_thread_id(), message, where);
                for (int r = 0; r < rounds; ++r) {
                    EXPECT_TRUE(run_guarded([&] { panic(message, where); }));
                }
            });
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
        output = capture.text();
    }
    // Walks the captured text from the start. At each offset at most one expected report can
    // match, since they differ at the thread name, and the walk fails at the first byte where no
    // whole report begins.
    std::vector<int> seen(threads, 0);
    std::size_t at = 0;
    while (at < output.size()) {
        bool matched = false;
        for (int t = 0; t < threads && !matched; ++t) {
            const std::string& report = expected[static_cast<std::size_t>(t)];
            if (output.compare(at, report.size(), report) == 0) {
                at += report.size();
                ++seen[static_cast<std::size_t>(t)];
                matched = true;
            }
        }
        ASSERT_TRUE(matched) << "a report is broken at byte " << at;
    }
    // Every thread's report must appear exactly 40 times, so none was lost or merged.
    for (int t = 0; t < threads; ++t) {
        EXPECT_EQ(seen[static_cast<std::size_t>(t)], rounds) << t;
    }
}

}  // namespace
}  // namespace kandrel::fatal
