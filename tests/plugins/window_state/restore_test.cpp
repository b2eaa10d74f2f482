#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/plugins/window_state/restore_window_state.hpp"
#include "tests/plugins/window_state/window_state_fixture.hpp"

namespace kandrel::window_state {
namespace {

using testing::default_window_record;
using ::testing::ElementsAre;
using testing::WindowStateTest;

WindowStateRecord rectangle(std::int32_t x, std::int32_t y, std::uint32_t width,
                            std::uint32_t height) {
    WindowStateRecord record;
    record.x = x;
    record.y = y;
    record.width = width;
    record.height = height;
    return record;
}

TEST(MonitorCorners, AnyCornerOnTheMonitorMatchesIt) {
    constexpr std::int32_t max = 2147483647;
    const platform::Monitor screen{{0, 0}, {1920, 1080}};
    struct Case {
        const char* what;
        WindowStateRecord record;
        platform::Monitor monitor;
        bool matches;
    };
    const Case cases[] = {
        {"inside", rectangle(100, 100, 800, 600), screen, true},
        {"only the bottom-right corner on it", rectangle(-700, -500, 800, 600), screen, true},
        {"only the top-right corner on it", rectangle(-700, 1000, 800, 600), screen, true},
        {"covering the monitor, no corner on it", rectangle(-10, -10, 3000, 2000), screen, false},
        {"right of it", rectangle(3000, 100, 800, 600), screen, false},
        {"at the right edge, which is outside", rectangle(1920, 0, 800, 600), screen, false},
        {"just inside the right edge", rectangle(1919, 1079, 800, 600), screen, true},
        // x + width passes 2147483647 and wraps to a negative right edge.
        {"the wrapped right edge on a monitor far left",
         rectangle(max - 99, 100, 300, 600),
         {{-max - 1, 0}, {1000, 1080}},
         true},
        {"the same rectangle without that monitor",
         rectangle(max - 99, 100, 300, 600),
         {{0, 0}, {1920, 1080}},
         false},
        // A monitor whose own right edge wraps holds no point.
        {"a monitor whose edge wraps",
         rectangle(max - 10, 0, 5, 5),
         {{max - 100, 0}, {200, 1080}},
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(record_touches_monitor(c.record, c.monitor), c.matches) << c.what;
    }
}

TEST_F(WindowStateTest, WithoutAFileTheLiveStateIsCapturedAndTheWindowShownAndFocused) {
    std::vector<std::string> requests;
    EXPECT_EQ(run_main([&](const shell::AppHandle&) {
                  requests = platform->window("main")->request_names();
                  EXPECT_EQ(table_now(), (WindowStateMap{{"main", default_window_record()}}));
              }),
              0);
    EXPECT_THAT(requests, ElementsAre("show", "set_focus"));
    EXPECT_EQ(saved(), (WindowStateMap{{"main", default_window_record()}}));
}

TEST_F(WindowStateTest, TheDefaultRecordCountsAsNoSavedState) {
    write_state(WindowStateMap{{"main", {}}});
    std::vector<std::string> requests;
    run_main([&](const shell::AppHandle&) {
        requests = platform->window("main")->request_names();
        EXPECT_EQ(table_now().at("main"), default_window_record());
    });
    EXPECT_THAT(requests, ElementsAre("show", "set_focus"));
}

TEST_F(WindowStateTest, AWindowCreatedHiddenIsShownOnItsFirstRestore) {
    auto hidden = shell::testing::window_named("main");
    hidden.visible = false;
    run({hidden}, [&](const shell::AppHandle&) {
        EXPECT_TRUE(platform->window("main")->state().visible);
        EXPECT_TRUE(platform->window("main")->state().focused);
        // The record holds what was read before the window was shown.
        EXPECT_FALSE(table_now().at("main").visible);
    });
}

TEST_F(WindowStateTest, ASavedStateIsAppliedAndItsOwnMovesAreNotRecorded) {
    WindowStateRecord record = rectangle(100, 50, 1024, 700);
    record.prev_x = 7;
    record.prev_y = 8;
    record.decorated = false;
    record.fullscreen = true;
    write_state(WindowStateMap{{"main", record}});
    run_main([&](const shell::AppHandle&) {
        const fakes::FakeWindow& window = *platform->window("main");
        EXPECT_THAT(window.request_names(),
                    ElementsAre("set_decorations", "set_position", "set_size", "set_fullscreen",
                                "show", "set_focus"));
        EXPECT_EQ(window.state().position, (platform::PhysicalPosition{100, 50}));
        EXPECT_EQ(window.state().inner_size, (platform::PhysicalSize{1024, 700}));
        EXPECT_FALSE(window.state().decorated);
        EXPECT_TRUE(window.state().fullscreen);
        // The move and resize that the restore raised were dropped: prev_x is still the saved one.
        EXPECT_EQ(table_now().at("main"), record);
    });
}

TEST_F(WindowStateTest, ThePositionIsRequestedOncePerMatchingMonitor) {
    constexpr std::int32_t max = 2147483647;
    struct Case {
        const char* what;
        std::vector<platform::Monitor> monitors;
        WindowStateRecord record;
        int position_requests;
    };
    const std::vector<platform::Monitor> two_side_by_side{{{0, 0}, {1920, 1080}},
                                                          {{1920, 0}, {1920, 1080}}};
    const Case cases[] = {
        {"only the bottom-right corner on the monitor",
         {{{0, 0}, {1920, 1080}}},
         rectangle(-700, -500, 800, 600),
         1},
        {"outside every monitor", two_side_by_side, rectangle(5000, 100, 800, 600), 0},
        {"across two monitors", two_side_by_side, rectangle(1500, 100, 800, 600), 2},
        {"the right edge wraps onto a monitor far left",
         {{{0, 0}, {1920, 1080}}, {{-max - 1, 0}, {1000, 1080}}},
         rectangle(max - 99, 100, 300, 600),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform = std::make_shared<fakes::FakePlatform>();
        platform->fake_services().settings.known_folders[platform::KnownFolder::RoamingAppData] =
            roaming.path();
        platform->settings.monitors = c.monitors;
        write_state(WindowStateMap{{"main", c.record}});
        run_main([&](const shell::AppHandle&) {
            const fakes::FakeWindow& window = *platform->window("main");
            const auto names = window.request_names();
            EXPECT_EQ(std::count(names.begin(), names.end(), "set_position"), c.position_requests);
            // The size is applied either way.
            EXPECT_EQ(window.state().inner_size,
                      (platform::PhysicalSize{c.record.width, c.record.height}));
            if (c.position_requests == 0) {
                EXPECT_EQ(window.state().position, (platform::PhysicalPosition{0, 0}));
            } else {
                EXPECT_EQ(window.state().position,
                          (platform::PhysicalPosition{c.record.x, c.record.y}));
            }
        });
    }
}

TEST_F(WindowStateTest, AMaximizedRecordIsPlacedAtItsPreviousPositionThenMaximized) {
    WindowStateRecord record = rectangle(0, 0, 1920, 1080);
    record.prev_x = 300;
    record.prev_y = 200;
    record.maximized = true;
    write_state(WindowStateMap{{"main", record}});
    run_main([&](const shell::AppHandle&) {
        const fakes::FakeWindow& window = *platform->window("main");
        EXPECT_THAT(window.request_names(),
                    ElementsAre("set_decorations", "set_position", "set_size", "maximize",
                                "set_fullscreen", "show", "set_focus"));
        EXPECT_TRUE(window.state().maximized);
    });
}

TEST_F(WindowStateTest, AMaximizedRecordRestoredForPositionOnlyStandsAtPrevXAndPrevY) {
    flags = StateFlags::POSITION;
    WindowStateRecord record = rectangle(0, 0, 1920, 1080);
    record.prev_x = 300;
    record.prev_y = 200;
    record.maximized = true;
    write_state(WindowStateMap{{"main", record}});
    run_main([&](const shell::AppHandle&) {
        const fakes::FakeWindow& window = *platform->window("main");
        EXPECT_THAT(window.request_names(), ElementsAre("set_position"));
        EXPECT_EQ(window.state().position, (platform::PhysicalPosition{300, 200}));
        EXPECT_FALSE(window.state().maximized);
    });
}

TEST_F(WindowStateTest, ARecordSayingHiddenIsNeitherShownNorFocused) {
    WindowStateRecord record = default_window_record();
    record.visible = false;
    write_state(WindowStateMap{{"main", record}});
    auto hidden = shell::testing::window_named("main");
    hidden.visible = false;
    run({hidden}, [&](const shell::AppHandle&) {
        const fakes::FakeWindow& window = *platform->window("main");
        EXPECT_THAT(window.request_names(),
                    ElementsAre("set_decorations", "set_position", "set_size", "set_fullscreen"));
        EXPECT_FALSE(window.state().visible);
    });
}

}  // namespace
}  // namespace kandrel::window_state
