// The main window in a headed browser on an X server of its own (no window manager, so no frame
// around windows): an app window with nothing of the browser around the page, at the
// definition's size and centred on the screen, where a press on the page's title bar still asks
// to drag; and the same when the browser starts again after a crash.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/json/value.hpp"
#include "tests/backends/chromium/page_test_support.hpp"

namespace kandrel::chromium {
namespace {

using namespace std::chrono_literals;
using Sightings = std::vector<std::vector<testing::ShownWindow>>;

// 1280 by 820, centred on the virtual display's 1920 by 1080.
bool alone_in_place(const std::vector<testing::ShownWindow>& shown) {
    return shown.size() == 1 && shown[0].width == 1280 && shown[0].height == 820 &&
           shown[0].x == 320 && shown[0].y == 130;
}

std::string described(const Sightings& sightings) {
    std::ostringstream out;
    out << sightings.size() << " looks at the display:";
    for (const auto& shown : sightings) {
        out << "\n ";
        for (const testing::ShownWindow& window : shown) {
            out << ' ' << window.id << ' ' << window.width << 'x' << window.height << '+'
                << window.x << '+' << window.y;
        }
    }
    return out.str();
}

// One setting of the browser's preferences in `profile`, as the browser last wrote them; null
// when it is not there.
json::Value preference(const std::filesystem::path& profile, const std::string& section,
                       const std::string& key) {
    std::ifstream in{profile / "Default" / "Preferences", std::ios::binary};
    std::ostringstream text;
    text << in.rdbuf();
    const auto preferences = json::Value::parse(text.str(), nullptr, false);
    if (!preferences.is_object()) {
        return nullptr;
    }
    const auto found_section = preferences.find(section);
    if (found_section == preferences.end() || !found_section->is_object()) {
        return nullptr;
    }
    const auto found = found_section->find(key);
    return found != found_section->end() ? *found : json::Value{};
}

std::string exit_type(const std::filesystem::path& profile) {
    const json::Value value = preference(profile, "profile", "exit_type");
    return value.is_string() ? value.get<std::string>() : std::string{};
}

// Looks at the display while the program runs. Once the window is shown alone and in place it
// tells the page so (the file the page waits for); with `crash_profile` it kills the browser
// instead, as soon as the browser has recorded in that profile that it is running (it does so
// some seconds after its start), so that its next start follows a crash.
auto watch_display(const std::string& display, Sightings& sightings,
                   std::optional<std::filesystem::path> crash_profile) {
    return [&display, &sightings, crash_profile](std::stop_token stop,
                                                 const std::filesystem::path& site, int program) {
        bool seen = false;
        bool done = false;
        while (!stop.stop_requested()) {
            std::vector<testing::ShownWindow> shown = testing::shown_windows(display);
            seen = seen || alone_in_place(shown);
            if (seen && !done && !crash_profile) {
                done = true;
                testing::write_file(site / "app.quellmark.example" / "host-saw-window", "seen");
            }
            if (seen && !done && crash_profile && exit_type(*crash_profile) == "Crashed") {
                done = true;
                for (const int browser : testing::browser_children(program)) {
                    ::kill(browser, SIGKILL);
                }
            }
            sightings.push_back(std::move(shown));
            std::this_thread::sleep_for(100ms);  // the pace of looking, not a condition
        }
    };
}

TEST(AppWindowInTheHeadedBrowser, OnlyThePageAtItsPlaceAlsoAfterACrash) {
    testing::Watchdog watchdog{290s};
    testing::VirtualDisplay display;
    testing::TemporaryFolder home;
    const std::filesystem::path profile = home.path() / "data" / "com.quellmark.palvery.desktop";
    const testing::EnvironmentList environment{{"DISPLAY", display.name()}};

    for (const bool crash : {true, false}) {
        SCOPED_TRACE(crash ? "the first run, ended by killing the browser" : "the run after that");
        Sightings sightings;
        testing::PageRunOptions options;
        // The tests run as root, so without the browser's sandbox; this keeps the browser's
        // warning bar about that off the page, which is measured here.
        options.browser_arguments = "--test-type";
        options.home = home.path();
        options.while_running =
            watch_display(display.name(), sightings, crash ? std::optional{profile} : std::nullopt);
        const testing::PageRun run =
            testing::run_pages(testing::page_sets() / "app_window", 120s, {}, environment, options);

        EXPECT_TRUE(std::ranges::any_of(sightings, alone_in_place)) << described(sightings);
        // No other window beside it at any time: no second browser window, bubble or prompt.
        EXPECT_TRUE(std::ranges::all_of(sightings, [](const auto& shown) {
            return shown.size() <= 1;
        })) << described(sightings);
        if (crash) {
            // The browser's own record, which the next start reads: it crashed.
            ASSERT_EQ(exit_type(profile), "Crashed") << run.summary() << described(sightings);
        } else {
            testing::expect_pages_passed(run);
            // What keeps the browser's own frame and prompts away outlasts its starts.
            EXPECT_EQ(preference(profile, "browser", "custom_chrome_frame"), false);
            EXPECT_EQ(preference(profile, "translate", "enabled"), false);
            EXPECT_EQ(preference(profile, "signin", "allowed"), false);
        }
    }
}

}  // namespace
}  // namespace kandrel::chromium
