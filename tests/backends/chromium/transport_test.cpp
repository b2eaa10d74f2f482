// The road of page calls in the real engine: after one failed custom-scheme request a document
// sends everything by the message interface, marked so; the next document tries the custom
// scheme again; and calls that a page posts itself, allowing channels, get large answers
// through the channel fetch and small ones in the script.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "src/backends/chromium/json_members.hpp"
#include "tests/backends/chromium/page_test_support.hpp"

namespace kandrel::chromium {
namespace {

using namespace std::chrono_literals;

// The road of each call as the host saw it, in order: "scheme <command> <case>", "blocked"
// (the failed request, or its preflight), "message <command> <case> <customProtocolIpcBlocked>".
// Preflights that went through say nothing of the road and are left out.
std::vector<std::string> roads(const testing::PageRun& run) {
    std::vector<std::string> seen;
    for (const json::Value& entry : run.road) {
        const std::string road = string_member(entry, "road");
        const std::string described =
            string_member(entry, "command") + " " + string_member(entry, "case");
        if (road == "blocked") {
            seen.push_back("blocked");
        } else if (road == "scheme" && string_member(entry, "method") != "OPTIONS") {
            seen.push_back("scheme " + described);
        } else if (road == "message") {
            const json::Value* blocked = member(entry, "blocked");
            seen.push_back("message " + described + " " +
                           (blocked != nullptr ? blocked->dump() : std::string{"absent"}));
        }
    }
    return seen;
}

TEST(PageCallRoadsInTheBrowser, AFailedRequestMovesTheDocumentToTheMessageRoad) {
    testing::Watchdog watchdog{240s};
    const testing::PageRun run = testing::run_pages(testing::page_sets() / "transport", 180s);
    testing::expect_pages_passed(run);

    const std::string fetch = "plugin:__CORVEL_CHANNEL__|fetch";
    EXPECT_EQ(roads(run), (std::vector<std::string>{
                              "scheme plugin:window|is_maximized before-failure",
                              "scheme plugin:window|is_maximized spied-custom-scheme",
                              "blocked",
                              "message plugin:window|is_maximized failing true",
                              "message plugin:window|is_maximized after-failure true",
                              "message plugin:window|is_maximized spied-message-road true",
                              "message " + fetch + " fetch-after-failure true",
                              "message plugin:window|maximize refused-after-failure true",
                              // the next document
                              "scheme plugin:window|is_maximized new-document",
                              "message kandrel_test_reply json-8191 false",
                              "message kandrel_test_reply json-8192 false",
                              "scheme " + fetch + " ",
                              "message kandrel_test_reply bytes-1023 false",
                              "message kandrel_test_reply bytes-1024 false",
                              "scheme " + fetch + " ",
                              "message kandrel_test_reply json-20000-blocked true",
                              // the end of the run
                              "scheme plugin:window|close ",
                          }))
        << run.summary();

    // The page says on its console that it changed roads.
    bool warned = false;
    bool after_failure = false;
    for (const json::Value& entry : run.road) {
        after_failure = after_failure || string_member(entry, "road") == "blocked";
        warned = warned || (after_failure && string_member(entry, "road") == "console" &&
                            string_member(entry, "type") == "warning");
    }
    EXPECT_TRUE(warned) << run.summary();
}

// A page that hooks whatever the shell's page scripts might use at call time, on both roads, in a
// frame it prepared and under a service worker of its own, records every text it gets hold of,
// and then tries each as the key of a raw call (pages/transport_attacks). Its own calls are
// answered all the while; none of the texts is the key or works as one. A document that a
// service worker controls sends its calls by the message road.
TEST(PageCallRoadsInTheBrowser, AHostilePageGetsNothingThatWorksAsTheKey) {
    testing::Watchdog watchdog{420s};
    const testing::PageRun run =
        testing::run_pages(testing::page_sets() / "transport_attacks", 360s);
    testing::expect_pages_passed(run);

    // The attacks ran on the road each document was meant to be on.
    std::map<std::string, std::set<std::string>> roads_of_case;
    for (const json::Value& entry : run.road) {
        const std::string road = string_member(entry, "road");
        if ((road == "scheme" && string_member(entry, "method") == "POST") || road == "message" ||
            road == "blocked") {
            roads_of_case[string_member(entry, "case")].insert(road);
        }
    }
    EXPECT_EQ(roads_of_case["attack-scheme"], (std::set<std::string>{"scheme"})) << run.summary();
    EXPECT_EQ(roads_of_case["attack-message"], (std::set<std::string>{"message"})) << run.summary();
    EXPECT_EQ(roads_of_case["attack-worker"], (std::set<std::string>{"message"})) << run.summary();
    EXPECT_EQ(roads_of_case["attack-frame"],
              (std::set<std::string>{"scheme", "blocked", "message"}))
        << run.summary();
    EXPECT_EQ(roads_of_case["raw-key"], (std::set<std::string>{"scheme"})) << run.summary();
}

}  // namespace
}  // namespace kandrel::chromium
