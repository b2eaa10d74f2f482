// The Windows services: known folders, random bytes, current directory, environment, the named
// mutex and the hand-over window with its copy-data message, across two processes.

#include "src/backends/win32/system/services.hpp"

#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "src/backends/win32/system/wide_text.hpp"
#include "tests/backends/win32/check.hpp"
#include "tests/backends/win32/test_support.hpp"

namespace {

using kandrel::platform::KnownFolder;
using kandrel::win32::testing::check;
using kandrel::win32::testing::check_equal;

// Returns false when `end` is longer than `text`; otherwise it compares the last end.size()
// characters.
bool ends_with(const std::string& text, std::string_view end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Only the endings are checked, because the start of the path differs for each user and machine.
// Only the roaming folder is checked to exist.
KANDREL_TEST(known_folders_are_the_user_application_data_folders) {
    kandrel::win32::Services services;
    const auto roaming = services.known_folder(KnownFolder::RoamingAppData);
    const auto local = services.known_folder(KnownFolder::LocalAppData);
    check(roaming && local, "both known folders");
    if (!roaming || !local) {
        return;
    }
    const std::string roaming_text = kandrel::win32::to_utf8(roaming->native());
    const std::string local_text = kandrel::win32::to_utf8(local->native());
    check(ends_with(roaming_text, "\\AppData\\Roaming"), "roaming: " + roaming_text);
    check(ends_with(local_text, "\\AppData\\Local"), "local: " + local_text);
    check(GetFileAttributesW(roaming->c_str()) != INVALID_FILE_ATTRIBUTES, "roaming exists");
}

// Two 64-byte draws that differ, and a first draw with a byte that is not zero, show the buffer
// was filled. An empty span must also succeed.
KANDREL_TEST(random_bytes_come_from_the_system_source) {
    kandrel::win32::Services services;
    std::array<std::uint8_t, 64> first{};
    std::array<std::uint8_t, 64> second{};
    check(services.random_bytes(first).has_value(), "first draw");
    check(services.random_bytes(second).has_value(), "second draw");
    check(first != second, "two draws differ");
    check(std::any_of(first.begin(), first.end(), [](std::uint8_t b) { return b != 0; }),
          "the buffer was filled");
    check(services.random_bytes({}).has_value(), "an empty buffer");
}

KANDREL_TEST(current_directory_and_environment) {
    kandrel::win32::Services services;
    wchar_t expected[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, expected);
    // The expected value is GetCurrentDirectoryW's result converted to UTF-8.
    check_equal(services.current_directory().value_or("?"), kandrel::win32::to_utf8(expected),
                "current directory");

    // The é, stored as one UTF-16 unit, must come back as its two UTF-8 bytes C3 A9.
    SetEnvironmentVariableW(L"KANDREL_TEST_VALUE", L"caf\u00e9");
    check_equal(services.environment_variable("KANDREL_TEST_VALUE").value_or("?"),
                std::string{"caf\xC3\xA9"}, "a set variable");
    // Only the length is checked: all 5000 characters must arrive, although the value is longer
    // than the first buffer read.
    const std::wstring long_value(5000, L'x');
    SetEnvironmentVariableW(L"KANDREL_TEST_VALUE", long_value.c_str());
    check_equal(services.environment_variable("KANDREL_TEST_VALUE").value_or("?").size(),
                std::size_t{5000}, "a value longer than the first buffer");
    // A variable set to empty text must read as present and empty, which is different from the
    // unset case after it.
    SetEnvironmentVariableW(L"KANDREL_TEST_VALUE", L"");
    check_equal(services.environment_variable("KANDREL_TEST_VALUE").value_or("?"), std::string{},
                "an empty variable");
    SetEnvironmentVariableW(L"KANDREL_TEST_VALUE", nullptr);
    check(!services.environment_variable("KANDREL_TEST_VALUE"), "an unset variable");
    // A lone high surrogate cannot be converted to UTF-8, so the service reports no value. The
    // variable is removed afterwards so it does not leak into later tests.
    const wchar_t lone[] = {static_cast<wchar_t>(0xD800), 0};
    SetEnvironmentVariableW(L"KANDREL_TEST_VALUE", lone);
    check(!services.environment_variable("KANDREL_TEST_VALUE"), "a value that is not text");
    SetEnvironmentVariableW(L"KANDREL_TEST_VALUE", nullptr);

    const auto language = services.user_interface_language();
    check(language && !language->empty(), "a user-interface language");
}

KANDREL_TEST(named_mutex_reports_an_existing_name) {
    kandrel::win32::Services services;
    // A unique name, so runs and tests do not share one mutex.
    const std::string name = kandrel::win32::testing::unique_name("kandrel-test") + "-sim";
    auto first = services.create_named_mutex(name);
    check(first && !first->already_existed, "a new name");
    auto second = services.create_named_mutex(name);
    check(second && second->already_existed, "the same name again");
    // Assigning {} destroys both results. The third create then finds the name free, which shows
    // the mutex is closed together with its objects.
    first = {};
    second = {};
    auto third = services.create_named_mutex(name);
    check(third && !third->already_existed, "released and closed with its objects");
}

// A hand-over window with a receiver that records what reaches it.
struct Received {
    // messages counts every call. tag and bytes hold only the most recent message.
    int messages{0};
    std::uint64_t tag{0};
    std::vector<std::uint8_t> bytes;
};

struct HandoverFixture {
    kandrel::win32::Services services;
    std::string class_name = kandrel::win32::testing::unique_name("kandrel.test") + "-sic";
    std::string title = kandrel::win32::testing::unique_name("kandrel.test") + "-siw";
    Received received;
    std::unique_ptr<kandrel::platform::HandoverWindow> window;

    // The receiver captures `this`, so the fixture must stay where it was built; each test keeps
    // it as a local.
    HandoverFixture() {
        auto made = services.create_handover_window(
            class_name, title, [this](std::uint64_t tag, std::span<const std::uint8_t> bytes) {
                ++received.messages;
                received.tag = tag;
                received.bytes.assign(bytes.begin(), bytes.end());
            });
        check(made.has_value(), "the hand-over window is created");
        if (made) {
            window = std::move(*made);
        }
    }
    // Looks the window up again by class and title on each call. It returns nullptr once the
    // window is gone, which the end of the next test relies on.
    [[nodiscard]] HWND handle() {
        const auto found = services.find_handover_window(class_name, title);
        return found ? reinterpret_cast<HWND>(found->handle) : nullptr;
    }
};

KANDREL_TEST(handover_window_styles_and_copy_data_answers) {
    HandoverFixture fixture;
    HWND window = fixture.handle();
    check(window != nullptr, "found by class and title");
    if (window == nullptr) {
        return;
    }
    const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    const DWORD expected_ex =
        WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;
    // Masked, so other extended styles may also be present; only these four are required.
    check((ex_style & expected_ex) == expected_ex, "the four extended styles");
    // The system adds WS_CLIPSIBLINGS to every top-level window by itself.
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    // After WS_CLIPSIBLINGS is masked out, the style must be exactly WS_POPUP | WS_VISIBLE.
    check_equal(static_cast<unsigned long>(style & ~static_cast<DWORD>(WS_CLIPSIBLINGS)),
                static_cast<unsigned long>(WS_POPUP | WS_VISIBLE), "style WS_POPUP | WS_VISIBLE");
    check_equal(static_cast<unsigned long>(GetClassLongPtrW(window, GCL_STYLE)), 0UL,
                "no class styles");

    const char text[] = "C:\\work|C:\\kandrel.exe";
    // cbData is sizeof text, which counts the terminating NUL, so the receiver must get that byte
    // too.
    COPYDATASTRUCT data{7, sizeof text, const_cast<char*>(text)};
    // The window belongs to this thread, so SendMessageW runs the window procedure directly.
    // `received` is already updated when the call returns.
    check_equal(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), LRESULT{1},
                "another tag is answered 1");
    check(fixture.received.tag == 7 && fixture.received.bytes.size() == sizeof text,
          "tag and every declared byte reach the receiver");

    // The bytes are exactly those the sender declared: no NUL needed, nothing read beyond.
    const char unterminated[4] = {'a', '|', 'b', 'c'};
    // cbData is 3 for a 4-byte array, so the receiver must keep "a|b" and never read the 'c'.
    COPYDATASTRUCT short_data{1542, 3, const_cast<char*>(unterminated)};
    check_equal(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&short_data)),
                LRESULT{1}, "a hand-over is answered 1");
    check_equal(std::string(fixture.received.bytes.begin(), fixture.received.bytes.end()),
                std::string{"a|b"}, "cbData bytes only");
    // cbData is not zero but lpData is null. The receiver is still called, with no bytes.
    COPYDATASTRUCT no_data{1542, 5, nullptr};
    SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&no_data));
    check(fixture.received.bytes.empty(), "no lpData gives no bytes");
    // All three sends reach the receiver, including the one with no data.
    check_equal(fixture.received.messages, 3, "three messages received");

    // Resetting the pointer destroys the window.
    fixture.window = {};
    check(fixture.handle() == nullptr, "destroyed with its object");
}

// Starts this test program again with --send-handover, which sends the window its working
// directory and arguments.
KANDREL_TEST(handover_reaches_the_window_from_a_second_process) {
    HandoverFixture fixture;
    if (fixture.handle() == nullptr) {
        check(false, "the hand-over window exists");
        return;
    }
    const std::wstring self = kandrel::win32::testing::own_path();
    // The arguments test the command-line splitting: a quoted space, an escaped quote, a pipe, and
    // an empty quoted argument that arrives as an empty field at the end.
    std::wstring command =
        L"\"" + self + L"\" --send-handover " + kandrel::win32::to_wide(fixture.class_name) + L" " +
        kandrel::win32::to_wide(fixture.title) + L" plain \"with space\" quote\\\"d pipe|arg \"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Passes no environment and no directory, so the child inherits this process's working
    // directory, which is how the expected text begins.
    check(CreateProcessW(self.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &process) != FALSE,
          "the second process starts");
    // process is zeroed beforehand, so a null handle here means the start failed.
    if (process.hProcess == nullptr) {
        return;
    }
    // The sender waits until this thread has handled the message.
    check(kandrel::win32::testing::pump_until([&] { return fixture.received.messages > 0; },
                                              std::chrono::milliseconds{20000}),
          "the message arrived");
    // Waits up to 20 seconds. A child still running reports STILL_ACTIVE as its exit code, and
    // that also fails the check below.
    WaitForSingleObject(process.hProcess, 20000);
    DWORD code = 99;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    check_equal(code, 0UL, "the sender found the window");

    wchar_t directory[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, directory);
    // Fields are joined with '|' and end in a NUL. The empty argument is the nothing between the
    // last '|' and that NUL.
    const std::string expected = kandrel::win32::to_utf8(directory) + "|" +
                                 kandrel::win32::to_utf8(self) + "|--send-handover|" +
                                 fixture.class_name + "|" + fixture.title +
                                 "|plain|with space|quote\"d|pipe|arg|" + std::string(1, '\0');
    check_equal(fixture.received.tag, std::uint64_t{1542}, "tag 1542");
    // The whole payload, NUL included, must match byte for byte.
    check_equal(std::string(fixture.received.bytes.begin(), fixture.received.bytes.end()), expected,
                "working directory and arguments, split by the C runtime's rules, NUL-terminated");
}

// The busy thread owns the window but blocks without taking messages, so a message sent to it
// cannot be handled until the thread is released.
KANDREL_TEST(handover_send_gives_up_after_its_bound) {
    // A window whose thread takes no messages: the send returns once its bound has passed.
    const std::string class_name = kandrel::win32::testing::unique_name("kandrel.busy") + "-sic";
    // Manual-reset events that start unsignalled: one says the window is ready, and the other lets
    // the thread go.
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread busy{[&] {
        kandrel::win32::Services own;
        auto window = own.create_handover_window(class_name, "busy", [](auto, auto) {});
        SetEvent(ready);
        WaitForSingleObject(release, 30000);
        kandrel::win32::testing::pump_pending();
    }};
    // Waits until the window exists before looking it up by class and title.
    WaitForSingleObject(ready, 10000);
    kandrel::win32::Services services;
    const auto target = services.find_handover_window(class_name, "busy");
    check(target.has_value(), "the busy window is found");
    const auto start = std::chrono::steady_clock::now();
    if (target) {
        const std::uint8_t payload[] = {'x', 0};
        // Gives a 300 ms bound. The return value is not checked; only the time taken is checked.
        services.send_handover(*target, 1542, payload, std::chrono::milliseconds{300});
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    // Five seconds is far above the 300 ms bound, which leaves room for a slow machine.
    check(waited < std::chrono::seconds{5}, "the send ended within its bound");
    // Releases the busy thread, which then handles whatever was left waiting in its queue. Its
    // window is destroyed before the thread is joined and the events are closed.
    SetEvent(release);
    busy.join();
    CloseHandle(ready);
    CloseHandle(release);
}

}  // namespace
