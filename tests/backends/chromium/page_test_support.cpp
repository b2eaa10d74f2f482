/*
 * Runs the page-test program against one page set and gathers what happened. run_pages copies the
 * pages into a temporary site with the page-side library in each host folder and serves it.
 * Through the environment, it points the program's config, data, runtime and road-log paths into a
 * home folder. It then starts the program with standard error sent to a file and waits within a
 * bound, killing the program and its browsers past that. Afterwards it reads the pages' report
 * requests, the road log and standard error into the PageRun that road_of, note, summary and
 * expect_pages_passed query.
 */
#include "tests/backends/chromium/page_test_support.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "src/backends/chromium/json_members.hpp"
#include "src/backends/linux/child_process.hpp"
#include "src/shell/invoke_key.hpp"
#include "support/url/url.hpp"

#ifndef KANDREL_PAGE_TEST_PROGRAM
#error "KANDREL_PAGE_TEST_PROGRAM names the program under test"
#endif
#ifndef KANDREL_PAGE_TEST_LIBRARY
#error "KANDREL_PAGE_TEST_LIBRARY names the page-side test library"
#endif
#ifndef KANDREL_PAGE_SETS
#error "KANDREL_PAGE_SETS names the folder of the page sets"
#endif

namespace kandrel::chromium::testing {

namespace {

using namespace std::chrono_literals;

// Pages report by requesting this path with percent-encoded JSON after the question mark.
constexpr std::string_view report_prefix = "/report?";

// Reads the whole file in binary; a file that cannot be opened gives an empty string.
std::string read_all(const std::filesystem::path& path) {
    std::ifstream in{path, std::ios::binary};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The invoke key of the page-test program, whose random source gives zero bytes.
std::string known_key() {
    // Encodes the same sixteen bytes the program's random source gives, so the pages hold the key
    // the program checks.
    const std::array<std::uint8_t, 16> zeros{};
    auto key = shell::z85_encode(zeros);
    return key ? std::string{*key} : std::string{};
}

// The page set, each host folder with the library beside its pages.
void lay_out_site(const std::filesystem::path& pages, const std::filesystem::path& site) {
    std::filesystem::copy(pages, site, std::filesystem::copy_options::recursive);
    // The library is prefixed with a line defining kandrelTestKey, so page scripts can read the
    // key without fetching it.
    const std::string library =
        "const kandrelTestKey = '" + known_key() + "';\n" + read_all(KANDREL_PAGE_TEST_LIBRARY);
    // Each top-level folder of the set is a host. Only directories get the library; plain files at
    // the top are left as copied.
    for (const auto& host : std::filesystem::directory_iterator{site}) {
        if (host.is_directory()) {
            write_file(host.path() / "kandrel-test.js", library);
        }
    }
}

// Reports are read in the order the server logged them. Anything that is not a JSON object after
// decoding is skipped, and unknown kinds are ignored.
void read_reports(PageRun& run) {
    for (const ServedRequest& request : run.requests) {
        if (!request.path.starts_with(report_prefix)) {
            continue;
        }
        const auto report = json::Value::parse(
            url::percent_decode(std::string_view{request.path}.substr(report_prefix.size())),
            nullptr, false);
        if (report.is_discarded() || !report.is_object()) {
            continue;
        }
        const std::string kind = string_member(report, "kind");
        const std::string document = string_member(report, "document");
        if (kind == "plan") {
            PagePlan plan{document, {}};
            if (const json::Value* names = member(report, "names"); names && names->is_array()) {
                for (const json::Value& name : *names) {
                    // A name that is not a string is kept as its JSON text.
                    plan.names.push_back(name.is_string() ? name.get<std::string>() : name.dump());
                }
            }
            run.plans.push_back(std::move(plan));
        } else if (kind == "case") {
            // A case report missing "passed" counts as failed.
            run.cases.push_back({document, string_member(report, "name"),
                                 bool_member(report, "passed").value_or(false),
                                 string_member(report, "detail")});
        } else if (kind == "note") {
            const json::Value* value = member(report, "value");
            run.notes.push_back(
                {document, string_member(report, "key"), value ? *value : json::Value{}});
        } else if (kind == "done") {
            // "done" only marks the run finished; reports logged after it are still read.
            run.finished = true;
        }
    }
}

// Check used while waiting: it searches the whole decoded path for the done marker, matching only
// the compact form with no space after the colon.
bool reported_done(const FrontendServer& server) {
    for (const ServedRequest& request : server.requests()) {
        if (request.path.starts_with(report_prefix) &&
            url::percent_decode(request.path).find(R"("kind":"done")") != std::string::npos) {
            return true;
        }
    }
    return false;
}

void set_environment(const char* name, const std::filesystem::path& value) {
    ::setenv(name, value.c_str(), 1);
}

}  // namespace

std::filesystem::path page_sets() {
    return KANDREL_PAGE_SETS;
}

std::vector<json::Value> PageRun::road_of(std::string_view kind) const {
    std::vector<json::Value> found;
    for (const json::Value& entry : road) {
        if (string_member(entry, "road") == kind) {
            found.push_back(entry);
        }
    }
    return found;
}

// The first note with that key wins, so a later note of the same key from another document is
// never returned.
const json::Value* PageRun::note(std::string_view key) const {
    for (const PageNote& entry : notes) {
        if (entry.key == key) {
            return &entry.value;
        }
    }
    return nullptr;
}

std::string PageRun::summary() const {
    std::ostringstream out;
    out << "the run: " << ended << (finished ? "" : ", the page list did not finish") << '\n';
    out << "standard error: " << (standard_error.empty() ? "(nothing)" : standard_error) << '\n';
    out << "cases reported:\n";
    for (const PageCase& entry : cases) {
        out << "  " << (entry.passed ? "passed " : "FAILED ") << entry.document << ": "
            << entry.name << (entry.detail.empty() ? "" : " -- " + entry.detail) << '\n';
    }
    for (const PageNote& entry : notes) {
        out << "  note of " << entry.document << ": " << entry.key << " = " << entry.value.dump()
            << '\n';
    }
    out << "road log:\n";
    for (const json::Value& entry : road) {
        // The replace handler keeps an entry holding invalid UTF-8 from throwing while the summary
        // is printed.
        out << "  " << entry.dump(-1, ' ', false, json::Value::error_handler_t::replace) << '\n';
    }
    return out.str();
}

PageRun run_pages(const std::filesystem::path& pages, std::chrono::seconds bound,
                  const std::vector<ExtraFile>& extra, const EnvironmentList& environment,
                  const PageRunOptions& options) {
    PageRun run;
    TemporaryFolder site;
    TemporaryFolder own_home;
    // options.home lets a test reuse one home across runs; otherwise the fresh own_home is used.
    const std::filesystem::path home = options.home.value_or(own_home.path());
    lay_out_site(pages, site.path() / "site");
    for (const ExtraFile& file : extra) {
        write_file(site.path() / "site" / file.path, file.text);
    }
    FrontendServer server{site.path() / "site"};
    prepare_browser_environment(server.port());
    // The browser-arguments variable is set here only when the options add arguments or host
    // rules. It then holds the standard test arguments for this port followed by the extras.
    if (!options.browser_arguments.empty() || !options.host_rules.empty()) {
        const std::string arguments = test_browser_arguments(server.port(), options.host_rules) +
                                      " " + options.browser_arguments;
        ::setenv("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", arguments.c_str(), 1);
    }
    const auto config = home / "config";
    const auto runtime = home / "runtime";
    std::filesystem::create_directories(runtime);
    set_environment("XDG_CONFIG_HOME", config);
    set_environment("XDG_DATA_HOME", home / "data");
    set_environment("XDG_RUNTIME_DIR", runtime);
    const auto road_log = home / "road.log";
    // Removed first so a reused home does not carry a previous run's entries into this run's road.
    std::filesystem::remove(road_log);
    set_environment("KANDREL_TEST_ROAD_LOG", road_log);
    // The caller's variables are set just before the spawn and unset right after it, so the child
    // inherits them and the next run starts without them.
    for (const auto& [name, value] : environment) {
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    const auto errors = home / "stderr.txt";
    // O_CLOEXEC keeps the file out of other children; the spawn is given it as the program's
    // descriptor 2.
    linux_platform::UniqueFd error_file{
        ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
    auto program = linux_platform::ChildProcess::spawn({KANDREL_PAGE_TEST_PROGRAM},
                                                       {{error_file.get(), 2}}, false);
    for (const auto& entry : environment) {
        ::unsetenv(entry.first.c_str());
    }
    if (!program) {
        run.ended = "the program did not start: " + program.error().message;
        return run;
    }
    // Runs while_running beside the program with the site folder and the pid; it is stopped and
    // joined after the program ends, whether it exited or was killed.
    std::jthread beside;
    if (options.while_running) {
        beside = std::jthread{options.while_running, site.path() / "site", program->pid()};
    }
    if (const auto status = program->wait_for_exit(bound)) {
        if (WIFEXITED(*status)) {
            run.exit_code = WEXITSTATUS(*status);
            run.ended = "exit code " + std::to_string(*run.exit_code);
        } else {
            run.ended = "ended by signal " + std::to_string(WTERMSIG(*status));
        }
    } else {
        // Its browsers first, which would outlive it.
        for (const int browser : browser_children(program->pid())) {
            ::kill(browser, SIGKILL);
        }
        // The program is killed after its browsers; the short wait reaps it and its result is
        // ignored.
        program->signal(SIGKILL);
        (void)program->wait_for_exit(10s);
        run.ended = "did not end within " + std::to_string(bound.count()) + " s and was killed";
    }
    if (beside.joinable()) {
        beside.request_stop();
        beside.join();
    }
    // The last reports may still be on their way through the server's log.
    for (int i = 0; i < 40 && !reported_done(server); ++i) {
        // At most 40 naps of 50 ms, 2 s in all; a run that never reported done waits the full 2 s.
        std::this_thread::sleep_for(50ms);
    }
    // Reports are taken from a copy of the server's requests only after that wait.
    run.requests = server.requests();
    read_reports(run);
    run.standard_error = read_all(errors);
    std::istringstream lines{read_all(road_log)};
    for (std::string line; std::getline(lines, line);) {
        // Lines that do not parse are dropped instead of failing the run.
        auto entry = json::Value::parse(line, nullptr, false);
        if (!entry.is_discarded()) {
            run.road.push_back(std::move(entry));
        }
    }
    // Window state from the program's config folder; empty when the program wrote none.
    run.state_file = read_all(config / "com.quellmark.palvery.desktop" / ".window-state.json");
    if (std::getenv("KANDREL_PAGE_TEST_VERBOSE") != nullptr) {
        std::fputs(run.summary().c_str(), stdout);
    }
    return run;
}

void expect_pages_passed(const PageRun& run) {
    // Three run-level conditions share one failure: not finished, no exit code of 0 (a killed or
    // signalled run has none), or no plan at all.
    if (!run.finished || run.exit_code != std::optional<int>{0} || run.plans.empty()) {
        ADD_FAILURE() << "the run did not go to its end with exit code 0"
                      << (run.plans.empty() ? "; no page announced its cases" : "") << '\n'
                      << run.summary();
    }
    // Keyed by document and case name; emplace keeps the first report, so a case reported twice is
    // judged by its first result.
    std::map<std::pair<std::string, std::string>, const PageCase*> reported;
    for (const PageCase& entry : run.cases) {
        reported.emplace(std::pair{entry.document, entry.name}, &entry);
    }
    // Only planned names are checked; a reported case that no plan names is not judged here.
    for (const PagePlan& plan : run.plans) {
        for (const std::string& name : plan.names) {
            const auto found = reported.find({plan.document, name});
            if (found == reported.end()) {
                ADD_FAILURE() << plan.document << ": \"" << name << "\" was never reported";
            } else if (!found->second->passed) {
                ADD_FAILURE() << plan.document << ": \"" << name
                              << "\" failed: " << found->second->detail;
            }
        }
    }
}

}  // namespace kandrel::chromium::testing
