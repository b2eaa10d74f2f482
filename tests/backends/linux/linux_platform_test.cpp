// The Linux services and event loop.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "src/backends/linux/handover_socket.hpp"
#include "src/backends/linux/linux_event_loop.hpp"
#include "src/backends/linux/linux_services.hpp"
#include "src/backends/linux/lock_file_mutex.hpp"
#include "src/backends/linux/missing_runtime_dialog.hpp"
#include "src/backends/linux/runtime_file.hpp"
#include "src/backends/linux/xdg_folders.hpp"
#include "tests/backends/chromium/browser_test_support.hpp"

namespace kandrel::linux_platform {
namespace {

using namespace std::chrono_literals;
using platform::KnownFolder;

TEST(LinuxEventLoop, RunsTasksFromEveryThreadInOrderUntilQuit) {
    LinuxEventLoop loop;
    std::vector<int> order;
    std::thread other{[&] {
        for (int i = 0; i < 100; ++i) {
            EXPECT_TRUE(loop.post([&order, i] { order.push_back(i); }));
        }
        EXPECT_TRUE(loop.post([&] {
            EXPECT_TRUE(loop.is_loop_thread());
            loop.quit();
        }));
    }};
    loop.run([&] { EXPECT_TRUE(loop.is_loop_thread()); });
    other.join();
    ASSERT_EQ(order.size(), 100U);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    // Once run() is over the loop is closed: a post is refused and its task destroyed unrun.
    auto token = std::make_shared<int>(0);
    EXPECT_FALSE(loop.post([token] {}));
    EXPECT_EQ(token.use_count(), 1);
}

TEST(LinuxEventLoop, DelayedTasksAndNestedWaits) {
    LinuxEventLoop loop;
    std::vector<std::string> seen;
    // Taken before the delay starts: the delay counts from its post, and a busy machine may
    // take a while between the two.
    const auto start = Clock::now();
    loop.post_after(150ms, [&] { seen.emplace_back("late"); });
    loop.post([&] { seen.emplace_back("now"); });
    EXPECT_TRUE(loop.run_until([&] { return seen.size() == 2; }, start + 5s));
    EXPECT_GE(Clock::now() - start, 150ms);
    EXPECT_EQ(seen, (std::vector<std::string>{"now", "late"}));
    EXPECT_FALSE(loop.run_until([] { return false; }, Clock::now() + 50ms));
    loop.close();
    EXPECT_FALSE(loop.post([] {}));
}

std::optional<std::string> lookup_in(const std::map<std::string, std::string, std::less<>>& values,
                                     std::string_view name) {
    if (auto found = values.find(name); found != values.end()) {
        return found->second;
    }
    return std::nullopt;
}

TEST(XdgFolders, VariablesThenHomeDefaults) {
    struct Case {
        std::map<std::string, std::string, std::less<>> environment;
        std::optional<std::filesystem::path> home;
        KnownFolder folder;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {{{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/h"}}, {}, KnownFolder::RoamingAppData, "/cfg"},
        {{{"XDG_DATA_HOME", "/data"}, {"HOME", "/h"}}, {}, KnownFolder::LocalAppData, "/data"},
        {{{"HOME", "/h"}}, {}, KnownFolder::RoamingAppData, "/h/.config"},
        {{{"HOME", "/h"}}, {}, KnownFolder::LocalAppData, "/h/.local/share"},
        // Empty or relative variables are ignored, as the XDG rules ask.
        {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}}, {}, KnownFolder::RoamingAppData, "/h/.config"},
        {{{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}},
         {},
         KnownFolder::LocalAppData,
         "/h/.local/share"},
        {{}, "/pw", KnownFolder::LocalAppData, "/pw/.local/share"},
        {{{"HOME", "relative"}}, {}, KnownFolder::RoamingAppData, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = xdg_known_folder(
            c.folder, [&](std::string_view name) { return lookup_in(c.environment, name); },
            c.home);
        if (c.expected) {
            ASSERT_TRUE(got) << *c.expected;
            EXPECT_EQ(*got, std::filesystem::path{*c.expected});
        } else {
            EXPECT_FALSE(got);
        }
    }
    const std::map<std::string, std::string, std::less<>> runtime{
        {"XDG_RUNTIME_DIR", "/run/user/7"}};
    EXPECT_EQ(runtime_folder([&](std::string_view n) { return lookup_in(runtime, n); }),
              std::filesystem::path{"/run/user/7"});
}

TEST(RuntimeFiles, NamesAreSafeAndFitASocketAddress) {
    EXPECT_EQ(runtime_file("/run/user/1", "com.quellmark.palvery.desktop-sim", ".lock"),
              std::filesystem::path{"/run/user/1/com.quellmark.palvery.desktop-sim.lock"});
    EXPECT_EQ(runtime_file("/tmp", "a/b c", ".sock"), std::filesystem::path{"/tmp/a%2Fb%20c.sock"});
    const auto shortened = runtime_file("/tmp", std::string(200, 'x'), ".sock");
    EXPECT_LE(shortened.native().size(), 107U);
    EXPECT_EQ(shortened, runtime_file("/tmp", std::string(200, 'x'), ".sock"));
    EXPECT_NE(shortened, runtime_file("/tmp", std::string(201, 'x'), ".sock"));
}

TEST(LockFileMutex, SecondCreationFindsItHeldUntilTheFirstGoes) {
    chromium::testing::TemporaryFolder folder;
    const auto file = folder.path() / "app-sim.lock";
    auto first = create_lock_file_mutex(file);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->already_existed);
    auto second = create_lock_file_mutex(file);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->already_existed);
    first->mutex.reset();
    second->mutex.reset();
    auto third = create_lock_file_mutex(file);
    ASSERT_TRUE(third);
    EXPECT_FALSE(third->already_existed);
    EXPECT_FALSE(create_lock_file_mutex(folder.path() / "no" / "such" / "folder.lock"));
}

TEST(HandoverSocket, TheMessageArrivesWholeOnTheLoopThread) {
    chromium::testing::TemporaryFolder folder;
    LinuxEventLoop loop;
    const auto path = handover_socket_path(folder.path(), "app-sic", "app-siw");
    std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>> received;
    auto window = listen_for_handover(
        path,
        [&](std::uint64_t tag, std::span<const std::uint8_t> bytes) {
            EXPECT_TRUE(loop.is_loop_thread());
            received.emplace_back(tag, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        },
        loop.queue());
    ASSERT_TRUE(window);
    EXPECT_TRUE(handover_socket_answers(path));
    EXPECT_FALSE(handover_socket_answers(folder.path() / "nobody.sock"));

    // No NUL anywhere, and one in the middle: the bytes arrive exactly as sent.
    const std::vector<std::uint8_t> payload{'/', 'h', 'o', 'm', 'e', '|', 0, 'x'};
    std::atomic<bool> sent{false};
    std::thread sender{[&] { sent = send_handover_message(path, 1542, payload, 5s); }};
    ASSERT_TRUE(loop.run_until([&] { return !received.empty(); }, Clock::now() + 5s));
    sender.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(received.front().first, 1542U);
    EXPECT_EQ(received.front().second, payload);

    window->reset();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(send_handover_message(path, 1542, payload, 1s));
}

TEST(HandoverSocket, ASendToAHungInstanceGivesUpAtItsBound) {
    chromium::testing::TemporaryFolder folder;
    LinuxEventLoop loop;  // never run: the receiving instance hangs
    const auto path = handover_socket_path(folder.path(), "c", "t");
    auto window = listen_for_handover(
        path, [](std::uint64_t, auto) {}, loop.queue());
    ASSERT_TRUE(window);
    const auto start = Clock::now();
    EXPECT_FALSE(send_handover_message(path, 1542, std::vector<std::uint8_t>{'a'}, 300ms));
    EXPECT_LT(Clock::now() - start, 3s);
    window->reset();  // and the listener still ends although its delivery never ran
}

TEST(MissingRuntimeNotice, DesktopDialogsOrStandardError) {
    const auto only = [](std::vector<std::string> present) {
        return [present](std::string_view name) -> std::optional<std::string> {
            for (const std::string& p : present) {
                if (p == name) {
                    return "/usr/bin/" + p;
                }
            }
            return std::nullopt;
        };
    };
    const auto zenity = plan_missing_runtime_notice(true, false, only({"zenity", "xmessage"}));
    ASSERT_FALSE(zenity.command.empty());
    EXPECT_EQ(zenity.command[0], "/usr/bin/zenity");
    EXPECT_EQ(zenity.command[2], "--title=Error");
    EXPECT_NE(zenity.command.back().find("<a href=\"" + std::string{runtime_download_address}),
              std::string::npos);
    EXPECT_FALSE(zenity.standard_error);

    EXPECT_EQ(plan_missing_runtime_notice(false, true, only({"kdialog"})).command[0],
              "/usr/bin/kdialog");
    EXPECT_EQ(plan_missing_runtime_notice(true, false, only({"xmessage"})).command[0],
              "/usr/bin/xmessage");
    // xmessage needs X11; a desktop without any tool gets nothing, never standard error.
    const auto wayland_only = plan_missing_runtime_notice(false, true, only({"xmessage"}));
    EXPECT_TRUE(wayland_only.command.empty());
    EXPECT_FALSE(wayland_only.standard_error);

    const auto headless = plan_missing_runtime_notice(false, false, only({"zenity"}));
    EXPECT_TRUE(headless.command.empty());
    EXPECT_EQ(headless.standard_error, missing_runtime_text(LinkMarkup::plain));
    EXPECT_EQ(missing_runtime_text(LinkMarkup::plain),
              "Could not find the WebView2 Runtime.\n\nMake sure it is installed or download it "
              "from " +
                  std::string{runtime_download_address} +
                  "\n\nYou may have it installed on another user account, but it is not "
                  "available for this one.\n");
    EXPECT_EQ(missing_runtime_text(LinkMarkup::html).find('\n'), std::string::npos);
}

TEST(LinuxServices, RandomBytesAndProcessFacts) {
    LinuxServices services;
    std::vector<std::uint8_t> first(64);
    std::vector<std::uint8_t> second(64);
    ASSERT_TRUE(services.random_bytes(first));
    ASSERT_TRUE(services.random_bytes(second));
    EXPECT_NE(first, second);
    EXPECT_TRUE(services.random_bytes({}));
    const auto directory = services.current_directory();
    ASSERT_TRUE(directory);
    EXPECT_EQ(std::filesystem::path{*directory}, std::filesystem::current_path());
    const auto arguments = services.arguments();
    ASSERT_FALSE(arguments.empty());
    EXPECT_NE(arguments.front().find("kandrel_linux_platform_test"), std::string::npos);
    ::setenv("KANDREL_TEST_VALUE", "v\xC3\xA9", 1);
    EXPECT_EQ(services.environment_variable("KANDREL_TEST_VALUE"), "v\xC3\xA9");
    ::setenv("KANDREL_TEST_VALUE", "bad\xFF", 1);
    EXPECT_EQ(services.environment_variable("KANDREL_TEST_VALUE"), std::nullopt);
    ::unsetenv("KANDREL_TEST_VALUE");
    EXPECT_EQ(services.environment_variable("KANDREL_TEST_VALUE"), std::nullopt);
}

TEST(LinuxServices, SingleInstancePrimitivesMeetInTheRuntimeFolder) {
    chromium::testing::TemporaryFolder folder;
    ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
    LinuxServices running;
    LinuxServices starting;
    LinuxEventLoop loop;
    running.use_event_loop(loop.queue());

    auto held = running.create_named_mutex("app-sim");
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->already_existed);
    EXPECT_TRUE(starting.create_named_mutex("app-sim")->already_existed);
    EXPECT_FALSE(starting.find_handover_window("app-sic", "app-siw"));

    std::string got;
    auto window = running.create_handover_window(
        "app-sic", "app-siw", [&](std::uint64_t, std::span<const std::uint8_t> bytes) {
            got.assign(bytes.begin(), bytes.end());
        });
    ASSERT_TRUE(window);
    const auto target = starting.find_handover_window("app-sic", "app-siw");
    ASSERT_TRUE(target);
    const std::string payload = "/home/u|kandrel|--flag";
    std::thread sender{[&] {
        starting.send_handover(
            *target, 1542,
            std::span{reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()}, 5s);
    }};
    ASSERT_TRUE(loop.run_until([&] { return !got.empty(); }, Clock::now() + 5s));
    sender.join();
    EXPECT_EQ(got, payload);
    ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace kandrel::linux_platform
