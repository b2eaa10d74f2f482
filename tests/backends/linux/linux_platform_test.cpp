// The Linux services and event loop.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

#include "src/backends/linux/handover_socket.hpp"
#include "src/backends/linux/linux_event_loop.hpp"
#include "src/backends/linux/linux_services.hpp"
#include "src/backends/linux/local_socket.hpp"
#include "src/backends/linux/lock_file_mutex.hpp"
#include "src/backends/linux/missing_runtime_dialog.hpp"
#include "src/backends/linux/runtime_file.hpp"
#include "src/backends/linux/xdg_folders.hpp"
#include "tests/backends/chromium/browser_test_support.hpp"

namespace kandrel::linux_platform {
namespace {

using namespace std::chrono_literals;
using platform::KnownFolder;

// The user "nobody" of Debian, for the checks that need root to play another user.
constexpr uid_t nobody = 65534;

// A second thread fills the loop while run() drains it on this one. The sorted order shows that
// posts from one thread run in the order they were made. The last task quits from inside the loop,
// so run() returns only after all 100 tasks ran.
TEST(LinuxEventLoop, RunsTasksFromEveryThreadInOrderUntilQuit) {
    LinuxEventLoop loop;
    std::vector<int> order;
    // `order` is only touched by tasks that execute on the loop thread, so it needs no lock even
    // though another thread posts them.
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
    // A count of 1 means the lambda's captured copy of the token was destroyed at once rather than
    // kept in a queue.
    EXPECT_EQ(token.use_count(), 1);
}

TEST(LinuxEventLoop, DelayedTasksAndNestedWaits) {
    LinuxEventLoop loop;
    std::vector<std::string> seen;
    // Taken before the delay starts: the delay counts from its post, and a busy machine may
    // take a while between the two.
    const auto start = Clock::now();
    // Posted first but due 150 ms later, this task must still run after the plain post that
    // follows it.
    loop.post_after(150ms, [&] { seen.emplace_back("late"); });
    loop.post([&] { seen.emplace_back("now"); });
    EXPECT_TRUE(loop.run_until([&] { return seen.size() == 2; }, start + 5s));
    EXPECT_GE(Clock::now() - start, 150ms);
    EXPECT_EQ(seen, (std::vector<std::string>{"now", "late"}));
    // With a predicate that never holds, run_until returns false once the 50 ms deadline passes
    // instead of blocking.
    EXPECT_FALSE(loop.run_until([] { return false; }, Clock::now() + 50ms));
    // close() on a loop that is not running closes it just as the end of run() does, so later
    // posts are refused.
    loop.close();
    EXPECT_FALSE(loop.post([] {}));
}

// Stands in for the environment: a present name gives its value, and any other name gives nothing,
// as an unset variable would. The std::less<> comparator lets a string_view find a key without
// building a std::string.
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
    // The second field is a home folder supplied apart from the environment. The case with no HOME
    // uses "/pw" from it, and a relative HOME gives no folder at all rather than a relative path.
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
}

// The runtime folder: $XDG_RUNTIME_DIR when it is the user's own, else a private folder of the
// user's in the temporary folder, which a neighbour may have prepared first.
TEST(RuntimeFolder, TheUsersOwnOrAPrivateFolderInTheTemporaryOne) {
    namespace fs = std::filesystem;
    chromium::testing::TemporaryFolder base;
    const uid_t user = ::geteuid();
    const fs::path own = base.path() / "own";
    // Mode 0700 lets "own" pass as the user's private runtime folder; "open" at 0777 stands for
    // one that anyone may write to.
    fs::create_directories(own);
    ::chmod(own.c_str(), 0700);
    const fs::path open_to_all = base.path() / "open";
    fs::create_directories(open_to_all);
    ::chmod(open_to_all.c_str(), 0777);
    // The fallback is named per user id, so user 1000 gets "kandrel-1000" and users sharing a
    // temporary folder never meet there.
    const std::string fallback_name = "kandrel-" + std::to_string(user);

    struct Case {
        const char* name;
        std::optional<std::string> xdg;
        // Lays out the temporary folder `tmp` before the look-up.
        std::function<void(const fs::path& tmp)> prepare;
        // The uid that runtime_folder checks ownership against; giving user + 1 makes a folder of
        // ours look like another user's.
        uid_t user;
        std::optional<std::string> chosen;  // "xdg" or "fallback"; nothing: refused
    };
    const auto none = [](const fs::path&) {};
    // Some faults fall back and others refuse. A missing or world-writable XDG folder falls back
    // to the temporary one. An XDG folder of another uid refuses outright, and so does a fallback
    // path that is not a 0700 directory of ours: one open to others, a symbolic link, or a file.
    const std::vector<Case> cases = {
        {"own XDG_RUNTIME_DIR", own.string(), none, user, "xdg"},
        {"XDG_RUNTIME_DIR missing", (base.path() / "gone").string(), none, user, "fallback"},
        {"XDG_RUNTIME_DIR writable by all", open_to_all.string(), none, user, "fallback"},
        {"XDG_RUNTIME_DIR of another user", own.string(), none, user + 1, std::nullopt},
        {"no XDG_RUNTIME_DIR", std::nullopt, none, user, "fallback"},
        {"private folder already there", std::nullopt,
         [&](const fs::path& tmp) {
             // A private folder made earlier with the right mode is accepted as it stands.
             fs::create_directories(tmp / fallback_name);
             ::chmod((tmp / fallback_name).c_str(), 0700);
         },
         user, "fallback"},
        {"private folder open to others", std::nullopt,
         [&](const fs::path& tmp) {
             fs::create_directories(tmp / fallback_name);
             ::chmod((tmp / fallback_name).c_str(), 0755);
         },
         user, std::nullopt},
        {"a symbolic link at the private folder", std::nullopt,
         [&](const fs::path& tmp) { fs::create_directory_symlink(own, tmp / fallback_name); }, user,
         std::nullopt},
        {"a file at the private folder", std::nullopt,
         [&](const fs::path& tmp) { chromium::testing::write_file(tmp / fallback_name, "x"); },
         user, std::nullopt},
    };
    // Each case gets its own numbered tmp folder, so a fallback folder made by one case cannot be
    // found by the next.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path tmp = base.path() / ("tmp" + std::to_string(index++));
        fs::create_directories(tmp);
        c.prepare(tmp);
        // The fake environment holds only TMPDIR and, for some cases, XDG_RUNTIME_DIR, so the
        // fallback is sought under this case's tmp.
        std::map<std::string, std::string, std::less<>> environment{{"TMPDIR", tmp.string()}};
        if (c.xdg) {
            environment.emplace("XDG_RUNTIME_DIR", *c.xdg);
        }
        const auto got =
            runtime_folder([&](std::string_view n) { return lookup_in(environment, n); }, c.user);
        if (!c.chosen) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got) << got.error().message;
        if (*c.chosen == "xdg") {
            EXPECT_EQ(*got, fs::path{*c.xdg});
            continue;
        }
        EXPECT_EQ(*got, tmp / fallback_name);
        struct stat facts {};
        // lstat does not follow links, so a link left at the fallback path would fail the
        // directory check instead of passing through to its target.
        ASSERT_EQ(::lstat(got->c_str(), &facts), 0);
        EXPECT_TRUE(S_ISDIR(facts.st_mode));
        // Only the permission bits are compared: exactly read, write and search for the owner, and
        // nothing for group or others.
        EXPECT_EQ(facts.st_mode & 0777, 0700U);
        EXPECT_EQ(facts.st_uid, user);
    }
}

TEST(RuntimeFiles, NamesAreSafeAndFitASocketAddress) {
    EXPECT_EQ(runtime_file("/run/user/1", "com.quellmark.palvery.desktop-sim", ".lock"),
              std::filesystem::path{"/run/user/1/com.quellmark.palvery.desktop-sim.lock"});
    // A slash and a space are percent-encoded to %2F and %20, so a name cannot reach outside the
    // folder or carry a space.
    EXPECT_EQ(runtime_file("/tmp", "a/b c", ".sock"), std::filesystem::path{"/tmp/a%2Fb%20c.sock"});
    const auto shortened = runtime_file("/tmp", std::string(200, 'x'), ".sock");
    // A Linux sun_path holds 108 bytes, so a path of at most 107 leaves room for the terminating
    // NUL.
    EXPECT_LE(shortened.native().size(), 107U);
    EXPECT_EQ(shortened, runtime_file("/tmp", std::string(200, 'x'), ".sock"));
    // Names of 200 and 201 x's still differ after shortening, so the shortened name depends on
    // more than a kept prefix.
    EXPECT_NE(shortened, runtime_file("/tmp", std::string(201, 'x'), ".sock"));
}

TEST(LockFileMutex, SecondCreationFindsItHeldUntilTheFirstGoes) {
    chromium::testing::TemporaryFolder folder;
    const auto file = folder.path() / "app-sim.lock";
    // The first creation sees no earlier holder. A second creation in the same process still gets
    // a mutex, but it is flagged already_existed.
    auto first = create_lock_file_mutex(file);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->already_existed);
    auto second = create_lock_file_mutex(file);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->already_existed);
    first->mutex.reset();
    second->mutex.reset();
    // Only after both holders are released does a creation find the lock new again.
    auto third = create_lock_file_mutex(file);
    ASSERT_TRUE(third);
    EXPECT_FALSE(third->already_existed);
    // A missing parent folder is an error; it is not created.
    EXPECT_FALSE(create_lock_file_mutex(folder.path() / "no" / "such" / "folder.lock"));

    // A link there is not followed, and a lock file of another owner is not ours to share.
    std::filesystem::create_symlink(file, folder.path() / "link.lock");
    EXPECT_FALSE(create_lock_file_mutex(folder.path() / "link.lock"));
    // Only root can give the file to another user, so this part runs only then. The refusal names
    // the owner's uid.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
        const auto refused = create_lock_file_mutex(file);
        ASSERT_FALSE(refused);
        EXPECT_NE(refused.error().message.find("belongs to user 65534"), std::string::npos);
    }
}

// A short folder, and one whose path alone is longer than a socket address can hold.
class HandoverSocketIn : public ::testing::TestWithParam<std::size_t> {};
// With 0 the temporary folder is used as it is. With 150, a padding folder stretches the folder
// path to 150 characters, past the 107 that a socket address can hold, and handover_socket_path
// must still give a usable path.
INSTANTIATE_TEST_SUITE_P(Folders, HandoverSocketIn, ::testing::Values(0U, 150U));

TEST_P(HandoverSocketIn, TheMessageArrivesWholeOnTheLoopThread) {
    chromium::testing::TemporaryFolder base;
    const std::filesystem::path folder =
        GetParam() == 0 ? base.path()
                        : base.path() / std::string(GetParam() - base.path().native().size(), 'f');
    std::filesystem::create_directories(folder);
    LinuxEventLoop loop;
    const auto path = handover_socket_path(folder, "app-sic", "app-siw");
    std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>> received;
    // Delivery goes through loop.queue(), so the callback only runs while this thread pumps the
    // loop, never on the connection's own thread.
    auto window = listen_for_handover(
        path,
        [&](std::uint64_t tag, std::span<const std::uint8_t> bytes) {
            EXPECT_TRUE(loop.is_loop_thread());
            received.emplace_back(tag, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        },
        loop.queue());
    ASSERT_TRUE(window);
    // A probe succeeds at a live listener and fails where no socket file exists.
    EXPECT_TRUE(probe_handover_socket(path));
    EXPECT_FALSE(probe_handover_socket(folder / "nobody.sock"));

    // No NUL anywhere, and one in the middle: the bytes arrive exactly as sent.
    const std::vector<std::uint8_t> payload{'/', 'h', 'o', 'm', 'e', '|', 0, 'x'};
    std::atomic<bool> sent{false};
    // The send blocks until it is delivered or 5 s pass. It runs on another thread because
    // delivery needs this thread to run the loop.
    std::thread sender{[&] { sent = send_handover_message(path, 1542, payload, 5s); }};
    ASSERT_TRUE(loop.run_until([&] { return !received.empty(); }, Clock::now() + 5s));
    sender.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(received.front().first, 1542U);
    EXPECT_EQ(received.front().second, payload);

    // Resetting the listener removes its socket file, so a later send finds nothing and returns
    // false.
    window->reset();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(send_handover_message(path, 1542, payload, 1s));
}

// Because the loop never runs, the message is never delivered. The send must still return false at
// about its 300 ms bound; 3 s leaves slack for a slow machine.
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

// A client of the hand-over socket that connects and sends nothing.
UniqueFd idle_client(const std::filesystem::path& path) {
    // Uses the same address form as the listener, including any shortened path.
    auto address = local_socket_address(path);
    EXPECT_TRUE(address);
    // The connection stays open and silent until the returned descriptor is destroyed.
    UniqueFd fd{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    EXPECT_EQ(::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address->address),
                        sizeof(address->address)),
              0);
    return fd;
}

TEST(HandoverSocket, IdleClientsDelayNeitherAHandoverNorTheEnd) {
    chromium::testing::TemporaryFolder folder;
    LinuxEventLoop loop;
    const auto path = handover_socket_path(folder.path(), "c", "t");
    std::atomic<int> received{0};
    auto window = listen_for_handover(
        path, [&](std::uint64_t, auto) { ++received; }, loop.queue());
    ASSERT_TRUE(window);
    std::vector<UniqueFd> idle;
    // Three silent connections are in place before the real sender connects, so the listener must
    // serve connections side by side.
    for (int i = 0; i < 3; ++i) {
        idle.push_back(idle_client(path));
    }
    // The send's own bound is shorter than one idle client's turn would be: served one after
    // the other, the hand-over would be lost.
    std::atomic<bool> sent{false};
    std::thread sender{[&] {
        sent = send_handover_message(path, 1542, std::vector<std::uint8_t>{'a'},
                                     handover_receive_bound / 2);
    }};
    EXPECT_TRUE(loop.run_until([&] { return received == 1; }, Clock::now() + 5s));
    sender.join();
    EXPECT_TRUE(sent);

    // Its end does not wait for the clients still connected.
    const auto start = Clock::now();
    window->reset();
    // Ending in under half the receive bound shows that the idle clients were not waited out.
    EXPECT_LT(Clock::now() - start, handover_receive_bound / 2);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(HandoverSocket, WhatIsNotOurSocketIsNeitherReplacedNorReached) {
    chromium::testing::TemporaryFolder folder;
    LinuxEventLoop loop;
    const auto path = handover_socket_path(folder.path(), "c", "t");
    // A directory at the socket path: listening refuses it rather than removing it, the probe
    // refuses with an exact message, and the directory survives.
    std::filesystem::create_directories(path);
    const auto listening = listen_for_handover(
        path, [](std::uint64_t, auto) {}, loop.queue());
    ASSERT_FALSE(listening);
    EXPECT_NE(listening.error().message.find("is not a socket"), std::string::npos);
    const auto probed = probe_handover_socket(path);
    ASSERT_FALSE(probed);
    EXPECT_EQ(probed.error().message, path.string() + " is not a socket");
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // Frees the path for the listeners that follow.
    std::filesystem::remove(path);

    // A stale socket of ours is replaced; an earlier listener's end leaves a later one's socket.
    auto earlier = listen_for_handover(
        path, [](std::uint64_t, auto) {}, loop.queue());
    ASSERT_TRUE(earlier);
    // The later listener takes the path over from the earlier one. The earlier one's reset must
    // not delete the later one's socket file, which the probe then still finds.
    auto later = listen_for_handover(
        path, [](std::uint64_t, auto) {}, loop.queue());
    ASSERT_TRUE(later);
    earlier->reset();
    EXPECT_TRUE(probe_handover_socket(path));
}

// Tests run as root in CI, which lets a child play another user; as an ordinary user this is
// skipped.
TEST(HandoverSocket, AListenerOfAnotherUserGetsNothing) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "playing another user takes root";
    }
    chromium::testing::TemporaryFolder folder;
    const auto shared = folder.path() / "shared";
    std::filesystem::create_directories(shared);
    ::chmod(shared.c_str(), 0777);
    const auto path = handover_socket_path(shared, "c", "t");
    // Binding as root and listening as nobody leaves a socket file that looks like ours: only
    // the peer's credentials tell.
    for (const bool bind_first : {true, false}) {
        SCOPED_TRACE(bind_first ? "socket file of ours" : "socket file of nobody");
        std::filesystem::remove(path);
        // ready tells the parent the child is listening; report carries back whether any bytes
        // arrived; finish is closed by the parent to stop the child.
        std::array<int, 2> ready{-1, -1};
        std::array<int, 2> report{-1, -1};
        std::array<int, 2> finish{-1, -1};
        ASSERT_EQ(::pipe2(ready.data(), O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(report.data(), O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(finish.data(), O_CLOEXEC), 0);
        auto address = local_socket_address(path);
        ASSERT_TRUE(address);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Only system calls from here: the parent may have had other threads.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            // Exit codes 2 to 5 name the failing step in the child and show up in the status check
            // at the end.
            if (bind_first && ::bind(fd, reinterpret_cast<const sockaddr*>(&address->address),
                                     sizeof(address->address)) != 0) {
                ::_exit(2);
            }
            // The group is changed first, because after setuid to nobody the process may no longer
            // change its group.
            if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
                ::_exit(3);
            }
            if (!bind_first && ::bind(fd, reinterpret_cast<const sockaddr*>(&address->address),
                                      sizeof(address->address)) != 0) {
                ::_exit(4);
            }
            if (::listen(fd, 8) != 0) {
                ::_exit(5);
            }
            (void)!::write(ready[1], "r", 1);
            // Becomes 1 if any connection delivered at least one byte.
            std::uint8_t total = 0;
            ::close(finish[1]);
            // Serves until the parent closes its end of `finish`.
            std::array<pollfd, 2> waits{pollfd{fd, POLLIN, 0}, pollfd{finish[0], POLLIN, 0}};
            // The loop ends after 10 s with no activity, or when finish reaches end of file. The
            // child closed its own write end of finish, so the parent's close alone is enough for
            // that.
            while (::poll(waits.data(), 2, 10000) > 0 && waits[1].revents == 0) {
                const int connection = ::accept(fd, nullptr, nullptr);
                std::array<char, 64> bytes{};
                pollfd readable{connection, POLLIN, 0};
                // Each connection gets up to 500 ms to send. A probe that connects and sends
                // nothing does not count as delivery.
                if (::poll(&readable, 1, 500) > 0 && ::read(connection, bytes.data(), 64) > 0) {
                    total = 1;
                }
                ::close(connection);
            }
            (void)!::write(report[1], &total, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(report[1]);
        char byte = 0;
        // Blocks until the child listens, so the probe cannot run before the bind.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);

        const auto probed = probe_handover_socket(path);
        ASSERT_FALSE(probed);
        EXPECT_NE(probed.error().message.find("user 65534"), std::string::npos)
            << probed.error().message;
        // The send must refuse as well, and deliver no byte to the foreign listener.
        EXPECT_FALSE(send_handover_message(path, 1542, std::vector<std::uint8_t>{'a'}, 2s));
        ::close(finish[1]);
        // Starts at 9 so that a report never written cannot pass as 0.
        std::uint8_t got_bytes = 9;
        EXPECT_EQ(::read(report[0], &got_bytes, 1), 1);
        EXPECT_EQ(got_bytes, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ::close(ready[0]);
        ::close(report[0]);
        ::close(finish[0]);
    }
}

TEST(MissingRuntimeNotice, DesktopDialogsOrStandardError) {
    // Builds a program lookup that finds exactly the named tools, each under /usr/bin.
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
    // The first flag stands for an X11 display and the second for Wayland, as the xmessage cases
    // show. With both zenity and xmessage present, zenity is chosen.
    const auto zenity = plan_missing_runtime_notice(true, false, only({"zenity", "xmessage"}));
    ASSERT_FALSE(zenity.command.empty());
    EXPECT_EQ(zenity.command[0], "/usr/bin/zenity");
    EXPECT_EQ(zenity.command[2], "--title=Error");
    // The last argument carries the message with the download address marked up as a link.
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

    // With neither display, zenity is present but unused, and the plain text goes to standard
    // error.
    const auto headless = plan_missing_runtime_notice(false, false, only({"zenity"}));
    EXPECT_TRUE(headless.command.empty());
    EXPECT_EQ(headless.standard_error, missing_runtime_text(LinkMarkup::plain));
    EXPECT_EQ(missing_runtime_text(LinkMarkup::plain),
              "Could not find the WebView2 Runtime.\n\nMake sure it is installed or download it "
              "from " +
                  std::string{runtime_download_address} +
                  "\n\nYou may have it installed on another user account, but it is not "
                  "available for this one.\n");
    // The HTML form of the text has no line breaks.
    EXPECT_EQ(missing_runtime_text(LinkMarkup::html).find('\n'), std::string::npos);
}

TEST(LinuxServices, RandomBytesAndProcessFacts) {
    LinuxServices services;
    std::vector<std::uint8_t> first(64);
    std::vector<std::uint8_t> second(64);
    ASSERT_TRUE(services.random_bytes(first));
    ASSERT_TRUE(services.random_bytes(second));
    // Two 64-byte draws coincide with a chance of 2^-512, so equal results mean the source is not
    // random. An empty span must still succeed.
    EXPECT_NE(first, second);
    EXPECT_TRUE(services.random_bytes({}));
    const auto directory = services.current_directory();
    ASSERT_TRUE(directory);
    EXPECT_EQ(std::filesystem::path{*directory}, std::filesystem::current_path());
    const auto arguments = services.arguments();
    ASSERT_FALSE(arguments.empty());
    // The first argument is the program's own path, which holds the test binary's name.
    EXPECT_NE(arguments.front().find("kandrel_linux_platform_test"), std::string::npos);
    ::setenv("KANDREL_TEST_VALUE", "v\xC3\xA9", 1);
    EXPECT_EQ(services.environment_variable("KANDREL_TEST_VALUE"), "v\xC3\xA9");
    ::setenv("KANDREL_TEST_VALUE", "bad\xFF", 1);
    // An invalid UTF-8 byte makes the value unreadable, and it is then reported like an unset
    // variable.
    EXPECT_EQ(services.environment_variable("KANDREL_TEST_VALUE"), std::nullopt);
    ::unsetenv("KANDREL_TEST_VALUE");
    EXPECT_EQ(services.environment_variable("KANDREL_TEST_VALUE"), std::nullopt);
}

TEST(LinuxServices, SingleInstancePrimitivesMeetInTheRuntimeFolder) {
    chromium::testing::TemporaryFolder folder;
    ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
    LinuxServices running;
    // Two services objects play a running instance and a starting one; they meet through the
    // runtime folder that XDG_RUNTIME_DIR points to.
    LinuxServices starting;
    LinuxEventLoop loop;
    // The running side gets the loop's queue, so its hand-over window delivers through the loop
    // that run_until pumps below.
    running.use_event_loop(loop.queue());

    auto held = running.create_named_mutex("app-sim");
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->already_existed);
    EXPECT_TRUE(starting.create_named_mutex("app-sim")->already_existed);
    // Until the window is created the starting side finds no target, even while the mutex is held.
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
    // The send runs on another thread because the receiver only runs while this thread pumps the
    // loop.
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
