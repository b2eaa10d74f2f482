#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/json/value.hpp"
#include "tests/backends/chromium/browser_test_support.hpp"

namespace kandrel::chromium::testing {

// One case of a page's list, as the page reported it (page_test_library.js).
struct PageCase {
    std::string document;  // host and path of the reporting document
    std::string name;
    bool passed{false};
    std::string detail;  // why it failed
};

// The list of case names a document announced before running them.
struct PagePlan {
    std::string document;
    std::vector<std::string> names;
};

// A value a page handed to the test for a check on the host's side.
struct PageNote {
    std::string document;
    std::string key;
    json::Value value;
};

// What one run of the page-test program left.
struct PageRun {
    // The exit code; none when the program did not end by itself within the bound, or died of a
    // signal (`ended` says which).
    std::optional<int> exit_code;
    std::string ended;
    std::string standard_error;
    std::vector<PagePlan> plans;
    std::vector<PageCase> cases;
    std::vector<PageNote> notes;
    bool finished{false};           // a page reported that its list ran to the end
    std::vector<json::Value> road;  // the program's road log (page_test_platform.hpp)
    std::vector<ServedRequest> requests;
    std::string state_file;  // the window-state file the run wrote; empty when none

    // The road-log entries whose "road" is `kind`, in order.
    [[nodiscard]] std::vector<json::Value> road_of(std::string_view kind) const;
    // The first note of that key, if any.
    [[nodiscard]] const json::Value* note(std::string_view key) const;
    // How the run went, for failure messages: its end, standard error, the cases and the road.
    [[nodiscard]] std::string summary() const;
};

// The folder of the page sets: one folder per set, holding one folder per host.
[[nodiscard]] std::filesystem::path page_sets();

// A file a test adds to the page set for one run: its path below the set's folder (host folder
// first) and its text.
struct ExtraFile {
    std::string path;
    std::string text;
};

// What a run may have besides: browser arguments after the tests' own; host mappings besides
// the tests' own (the form of test_browser_arguments); a home folder of the
// caller's, kept across runs with the profile folder in it, in place of a fresh one; and work
// done on a thread of its own while the program runs, given the folder of the served site
// (files put there are served at once) and the program's process id, and asked to stop when
// the program has ended.
struct PageRunOptions {
    std::string browser_arguments;
    std::string host_rules;
    std::optional<std::filesystem::path> home;
    std::function<void(std::stop_token, const std::filesystem::path& site, int program)>
        while_running;
};

// Serves the page set `pages` over https (every host folder also gets the page-side library
// as /kandrel-test.js, with the run's invoke key, and the set gets `extra`) and runs the
// page-test program on it, in folders of its own, until it ends or `bound` passes; then ends
// what is left of it. With KANDREL_PAGE_TEST_VERBOSE set, the summary of every run goes to
// standard output. The program runs with `environment` set besides.
using EnvironmentList = std::vector<std::pair<std::string, std::string>>;
[[nodiscard]] PageRun run_pages(const std::filesystem::path& pages, std::chrono::seconds bound,
                                const std::vector<ExtraFile>& extra = {},
                                const EnvironmentList& environment = {},
                                const PageRunOptions& options = {});

// Fails the current test unless a page finished its list, the program ended with exit code 0,
// and every announced case of every document was reported as passed. Each missing or failed
// case is its own failure, with what the page saw.
void expect_pages_passed(const PageRun& run);

}  // namespace kandrel::chromium::testing
