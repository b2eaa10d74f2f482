// Every frame and worker of a hostile page in the real engine: a sandboxed frame of an opaque
// origin, which runs in a process of its own, and dedicated, shared and service workers. The
// application's own address resolves to a program on this machine listening on its ports 80
// and 443; none of their requests may reach it, and each is set up before its first script.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "context/window/user_agent.hpp"
#include "src/backends/chromium/json_members.hpp"
#include "tests/backends/chromium/page_test_support.hpp"
#include "tests/backends/chromium/plain_listener.hpp"

namespace kandrel::chromium {
namespace {

using namespace std::chrono_literals;

TEST(FramesAndWorkersInTheBrowser, EveryTargetIsSetUpBeforeItRunsAndNoRequestLeaves) {
    testing::Watchdog watchdog{240s};
    testing::PlainListener listener;
    testing::PageRunOptions options;
    // Ports 80 and 443 of corvel.localhost, and every other, lead to the local program.
    options.host_rules = "MAP corvel.localhost 127.0.0.1:" + std::to_string(listener.port());
    const testing::PageRun run =
        testing::run_pages(testing::page_sets() / "frames_and_workers", 180s, {}, {}, options);
    testing::expect_pages_passed(run);

    // A connection opened ahead of a navigation carries nothing; any request would.
    std::vector<std::string> requests = listener.requests();
    std::erase(requests, std::string{});
    EXPECT_EQ(requests, std::vector<std::string>{}) << run.summary();

    std::vector<std::string> answered;
    for (const json::Value& entry : run.road_of("app-content")) {
        answered.push_back(string_member(entry, "url"));
    }
    for (const std::string_view url :
         {"http://corvel.localhost/sandboxed", "https://corvel.localhost/sandboxed-https",
          "http://corvel.localhost/sandboxed-navigation", "http://corvel.localhost/dedicated",
          "https://corvel.localhost/dedicated-https", "http://corvel.localhost/shared",
          "https://corvel.localhost/shared-https", "http://corvel.localhost/service",
          "https://corvel.localhost/service-https"}) {
        EXPECT_NE(std::find(answered.begin(), answered.end(), url), answered.end())
            << url << " was not answered by the shell\n"
            << run.summary();
    }

    // Each worker's own requests carry the web view's user agent.
    for (const std::string_view kind : {"dedicated", "shared", "service"}) {
        const std::string path = "/agent/" + std::string{kind};
        const auto served = std::find_if(
            run.requests.begin(), run.requests.end(),
            [&](const testing::ServedRequest& request) { return request.path == path; });
        ASSERT_NE(served, run.requests.end()) << kind << " sent nothing\n" << run.summary();
        EXPECT_EQ(served->user_agent, window::main_window_user_agent) << kind;
    }
}

}  // namespace
}  // namespace kandrel::chromium
