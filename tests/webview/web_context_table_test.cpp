#include "src/webview/web_context_table.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace kandrel::webview {
namespace {

using ::testing::ElementsAre;

const WebContextKey first{std::filesystem::path{"/profiles/first"}};
const WebContextKey second{std::filesystem::path{"/profiles/second"}};
const WebContextKey no_folder{std::nullopt};

TEST(WebContextTableTest, WebViewsOfOneFolderShareItsContext) {
    WebContextTable table;
    EXPECT_EQ(table.join(first, false), WebContextRecord{first});
    EXPECT_EQ(table.join(no_folder, false), WebContextRecord{no_folder});
    EXPECT_EQ(table.join(first, false), WebContextRecord{first});
    EXPECT_EQ(table.join(second, false), WebContextRecord{second});
    EXPECT_EQ(table.join(no_folder, false), WebContextRecord{no_folder});
    // No folder is a key of its own, apart from every folder.
    EXPECT_THAT(table.contexts(),
                ElementsAre(WebContext{first, 2}, WebContext{no_folder, 2}, WebContext{second, 1}));
    EXPECT_EQ(table.find(std::filesystem::path{"/profiles/first"}), (WebContext{first, 2}));
    EXPECT_EQ(table.find(std::filesystem::path{"/profiles/third"}), std::nullopt);
}

TEST(WebContextTableTest, InAutomationModeTheWebViewRecordsNoKeyButStillJoins) {
    WebContextTable table;
    EXPECT_EQ(table.join(first, true), WebContextRecord{});
    EXPECT_EQ(table.join(first, false), WebContextRecord{first});
    EXPECT_EQ(table.join(no_folder, true), WebContextRecord{});
    EXPECT_THAT(table.contexts(), ElementsAre(WebContext{first, 2}, WebContext{no_folder, 1}));
}

TEST(WebContextTableTest, JoinsFromManyThreadsAddEachContextOnce) {
    WebContextTable table;
    constexpr int threads = 8;
    constexpr int joins = 500;
    {
        std::vector<std::jthread> joiners;
        for (int t = 0; t < threads; ++t) {
            joiners.emplace_back([&table] {
                for (int i = 0; i < joins; ++i) {
                    (void)table.join(i % 2 == 0 ? first : second, false);
                }
            });
        }
    }
    constexpr std::size_t each = threads * joins / 2;
    EXPECT_THAT(table.contexts(),
                ::testing::UnorderedElementsAre(WebContext{first, each}, WebContext{second, each}));
}

}  // namespace
}  // namespace kandrel::webview
