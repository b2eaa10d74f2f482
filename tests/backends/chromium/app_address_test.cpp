// The application's own address in the real engine: requests to corvel.localhost, which
// resolves to this machine, are answered by the shell on every port and both schemes, and a
// program listening there sees none of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "src/backends/chromium/json_members.hpp"
#include "tests/backends/chromium/page_test_support.hpp"
#include "tests/backends/chromium/plain_listener.hpp"

namespace kandrel::chromium {
namespace {

using namespace std::chrono_literals;

TEST(AppAddressInTheBrowser, RequestsToTheApplicationsOwnAddressNeverLeaveTheShell) {
    testing::Watchdog watchdog{240s};
    testing::PlainListener listener;
    const std::string port = std::to_string(listener.port());
    const testing::PageRun run =
        testing::run_pages(testing::page_sets() / "app_address", 180s,
                           {{"app.quellmark.example/listener.json", R"({"port":)" + port + "}"}});
    testing::expect_pages_passed(run);

    // The only request that reached the local program is the one sent to its own address. The
    // engine may open a connection ahead of a frame's navigation (its connection predictor);
    // nothing is sent over it, since the request itself is answered by the shell.
    std::vector<std::string> requests = listener.requests();
    std::erase(requests, std::string{});
    EXPECT_EQ(requests, std::vector<std::string>{"GET /probe HTTP/1.1"}) << run.summary();

    std::vector<std::string> answered;
    for (const json::Value& entry : run.road_of("app-content")) {
        EXPECT_EQ(integer_member(entry, "status"), 404) << entry.dump();
        answered.push_back(string_member(entry, "url"));
    }
    for (const std::string& url : {"http://corvel.localhost:" + port + "/fetch",
                                   "https://corvel.localhost:" + port + "/https",
                                   std::string{"http://corvel.localhost/no-port"},
                                   "http://corvel.localhost:" + port + "/frame"}) {
        EXPECT_NE(std::find(answered.begin(), answered.end(), url), answered.end())
            << url << " was not answered by the shell\n"
            << run.summary();
    }
}

}  // namespace
}  // namespace kandrel::chromium
