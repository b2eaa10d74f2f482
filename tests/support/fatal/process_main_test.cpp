/*
 * Runs entry functions through run_process_main inside death tests. A panic, an exception leaving
 * the entry or a null entry must print one report for thread 'main' and exit with 101, and a
 * normal return must give 0. exit_process must end the process at once, without exit handlers or
 * static destructors.
 */
#include "support/fatal/process_main.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "support/fatal/exit_process.hpp"
#include "support/fatal/panic.hpp"
#include "support/fatal/run_guarded.hpp"
#include "support/fatal/standard_error.hpp"
#include "support/fatal/thread_name.hpp"

namespace kandrel::fatal {
namespace {

// Death tests re-run the test binary: this one also starts threads.
class ProcessMain : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

void main_that_panics() {
    panic(
        "unable to create thread with 8MiB stack: Os { code: 11, kind: WouldBlock, message: "
        "\"Resource temporarily unavailable\" }",
        SourceLocation{"src\\main", 19, 14});
}

void main_that_throws() {
    throw std::runtime_error("escaped from main");
}

void main_whose_thread_panics() {
    // A panic on another thread ends that thread only; main goes on and returns.
    bool panicked = false;
    std::thread([&] {
        set_current_thread_name("generated corvel context creation");
        panicked = run_guarded([] { panic("inner", SourceLocation{"ctx", 1, 1}); });
    }).join();
    // The test below expects exit code 101 from this path, after the other thread's report.
    if (panicked) {
        write_standard_error("the generated Corvel `Context` panicked during creation\n");
        exit_process(fatal_exit_code);
    }
}

bool quiet_main_ran = false;
void quiet_main() {
    quiet_main_ran = current_thread_name() == "main";
}

TEST_F(ProcessMain, APanicInMainIsReportedOnThreadMainAndExitsWith101) {
    // The pattern escapes regex characters: four backslashes in the literal match the single
    // backslash of src\main, and the identifier is matched as any digits.
    EXPECT_EXIT((void)run_process_main(&main_that_panics), ::testing::ExitedWithCode(101),
                "^\nthread 'main' \\([0-9]+\\) panicked at src\\\\main:19:14:\n"
                "unable to create thread with 8MiB stack: Os \\{ code: 11, kind: WouldBlock, "
                "message: \"Resource temporarily unavailable\" \\}\n$");
}

TEST_F(ProcessMain, AnExceptionLeavingMainIsReportedWithItsText) {
    // The location here is wherever run_process_main reports from, so only its shape is checked.
    EXPECT_EXIT((void)run_process_main(&main_that_throws), ::testing::ExitedWithCode(101),
                "^\nthread 'main' \\([0-9]+\\) panicked at [^\n]+:[0-9]+:[0-9]+:\n"
                "escaped from main\n$");
}

TEST_F(ProcessMain, AMissingEntryFunctionIsAFatalError) {
    EXPECT_EXIT((void)run_process_main(nullptr), ::testing::ExitedWithCode(101),
                "^\nthread 'main' \\([0-9]+\\) panicked at [^\n]+:\nthe process was started "
                "without an entry function\n$");
}

TEST_F(ProcessMain, ASecondThreadsReportComesFirstThenMainsOwnLine) {
    EXPECT_EXIT((void)run_process_main(&main_whose_thread_panics), ::testing::ExitedWithCode(101),
                "^\nthread 'generated corvel context creation' \\([0-9]+\\) panicked at "
                "ctx:1:1:\ninner\nthe generated Corvel `Context` panicked during creation\n$");
}

// Runs in this process, so the entry must have run on a thread named main and the result must be
// 0.
TEST_F(ProcessMain, ANormalReturnGivesZeroOnAThreadNamedMain) {
    EXPECT_EQ(run_process_main(&quiet_main), 0);
    EXPECT_TRUE(quiet_main_ran);
}

void exit_handler() {
    write_standard_error("exit handler ran\n");
}

struct LoudStatic {
    ~LoudStatic() { write_standard_error("static destructor ran\n"); }
};

// The expected empty standard error shows that neither the static destructor nor the registered
// exit handler wrote its line.
TEST_F(ProcessMain, ExitProcessRunsNoExitHandlerNorStaticDestructor) {
    EXPECT_EXIT(
        {
            static LoudStatic loud;
            std::atexit(&exit_handler);
            std::fputs("buffered", stdout);
            exit_process(7);
        },
        ::testing::ExitedWithCode(7), "^$");
}

}  // namespace
}  // namespace kandrel::fatal
