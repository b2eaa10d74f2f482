// The stand-in's pure pieces: command lines, framing, the browser's records, requests.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>

#include "src/backends/chromium/app_window_preferences.hpp"
#include "src/backends/chromium/argument_split.hpp"
#include "src/backends/chromium/base64.hpp"
#include "src/backends/chromium/browser_launch.hpp"
#include "src/backends/chromium/fetch_translation.hpp"
#include "src/backends/chromium/frame_addresses.hpp"
#include "src/backends/chromium/message_framing.hpp"
#include "src/backends/chromium/page_setup.hpp"
#include "src/page_scripts/script_texts.hpp"
#include "support/json/read_json.hpp"
#include "tests/backends/chromium/browser_test_support.hpp"

namespace kandrel::chromium {
namespace {

using Strings = std::vector<std::string>;

// A text that fails to parse records a non-fatal failure naming the text and yields a default
// Value, so the calling test keeps running.
json::Value parse(std::string_view text) {
    auto value = json::read_json(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : json::Value{};
}

// Blanks of any kind separate arguments; double quotes group and are dropped, a pair with nothing
// between gives one empty argument, a backslash-escaped quote is kept as a literal quote, and an
// unclosed quote runs to the end of the text.
TEST(SplitArguments, SplitsAtBlanksAndGroupsQuotes) {
    const std::vector<std::pair<std::string_view, Strings>> cases = {
        {"", {}},
        {"  --a   --b\t--c\n", {"--a", "--b", "--c"}},
        {"--host-resolver-rules=\"MAP a.example 127.0.0.1:8443, MAP b 1.2.3.4\" --x",
         {"--host-resolver-rules=MAP a.example 127.0.0.1:8443, MAP b 1.2.3.4", "--x"}},
        {"\"\"", {""}},
        {"--say=\\\"hi\\\"", {"--say=\"hi\""}},
        {"--open=\"unclosed quote", {"--open=unclosed quote"}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(split_arguments(text), expected) << text;
    }
}

// Every `--disable-features` list, from the browser and from the additional arguments, is merged
// in order after IsolateSandboxedIframes and shown once in the fixed block; the other arguments
// keep their order, the additional ones after the browser ones, and `--headless=new` comes last.
TEST(BrowserCommandLine, WindowArgumentsThenAdditionalOnesThenHeadless) {
    BrowserLaunch launch;
    launch.executable = "/usr/bin/chromium";
    launch.profile_folder = "/home/u/.local/share/com.quellmark.palvery.desktop";
    launch.browser_arguments =
        "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
        "--autoplay-policy=no-user-gesture-required";
    launch.additional_arguments = "--no-sandbox --lang=\"de DE\" --disable-features=Late";
    launch.headless = true;
    // The browser heeds one list of disabled features: ours, the window's and the added ones.
    EXPECT_EQ(browser_command_line(launch),
              (Strings{"/usr/bin/chromium", "--remote-debugging-pipe",
                       "--user-data-dir=/home/u/.local/share/com.quellmark.palvery.desktop",
                       "--no-startup-window", "--no-first-run", "--no-default-browser-check",
                       "--disable-features=IsolateSandboxedIframes,msWebOOUI,msPdfOOUI,"
                       "msSmartScreenProtection,Late",
                       "--autoplay-policy=no-user-gesture-required", "--no-sandbox", "--lang=de DE",
                       "--headless=new"}));

    // Without a profile folder no `--user-data-dir` appears, and an empty `--disable-features=`
    // adds nothing, leaving IsolateSandboxedIframes alone.
    launch.profile_folder.reset();
    launch.additional_arguments.reset();
    launch.headless = false;
    launch.browser_arguments = "--only --disable-features=";
    EXPECT_EQ(browser_command_line(launch),
              (Strings{"/usr/bin/chromium", "--remote-debugging-pipe", "--no-startup-window",
                       "--no-first-run", "--no-default-browser-check",
                       "--disable-features=IsolateSandboxedIframes", "--only"}));

    // On a desktop: the app window in place of none, placed when it asks to be.
    launch.app_window = AppWindowLaunch{{1280, 820}, std::nullopt};
    // An app window replaces `--no-startup-window` with an empty data page, its size and
    // `--hide-crash-restore-bubble`.
    EXPECT_EQ(browser_command_line(launch),
              (Strings{"/usr/bin/chromium", "--remote-debugging-pipe", "--app=data:text/html,",
                       "--window-size=1280,820", "--hide-crash-restore-bubble", "--no-first-run",
                       "--no-default-browser-check", "--disable-features=IsolateSandboxedIframes",
                       "--only"}));
    // A position, negative x included, is written just after the size.
    launch.app_window->position = platform::PhysicalPosition{-40, 30};
    EXPECT_EQ(
        browser_command_line(launch),
        (Strings{"/usr/bin/chromium", "--remote-debugging-pipe", "--app=data:text/html,",
                 "--window-size=1280,820", "--window-position=-40,30",
                 "--hide-crash-restore-bubble", "--no-first-run", "--no-default-browser-check",
                 "--disable-features=IsolateSandboxedIframes", "--only"}));
}

TEST(AppWindowPreferences, SetOursAndKeepTheRest) {
    testing::TemporaryFolder folder;
    // Reads the raw bytes, so the broken cases below can be compared byte for byte.
    const auto preferences_text = [](const std::filesystem::path& profile) {
        std::ifstream in{profile / "Default" / "Preferences", std::ios::binary};
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const auto read_back = [&](const std::filesystem::path& profile) {
        return parse(preferences_text(profile));
    };
    // The exact settings the function writes; a fresh profile must end up with these and nothing
    // else.
    const json::Value ours =
        parse(R"({"browser":{"custom_chrome_frame":false},"translate":{"enabled":false},)"
              R"("signin":{"allowed":false,"allowed_on_next_startup":false}})");

    // A profile the browser has never seen: the folders are made.
    const auto fresh = folder.path() / "fresh";
    ASSERT_TRUE(prepare_app_window_preferences(fresh));
    EXPECT_EQ(read_back(fresh), ours);

    // One it has: its other settings stay, ours win, a section of the wrong kind becomes one.
    const auto used = folder.path() / "used";
    // Here "translate" is a number, not an object, and "browser" holds a key of the browser's own
    // that must survive the merge.
    testing::write_file(used / "Default" / "Preferences",
                        R"({"browser":{"custom_chrome_frame":true,"window_placement":{"top":3}},)"
                        R"("translate":7,"profile":{"name":"Person 1","exit_type":"Crashed"}})");
    ASSERT_TRUE(prepare_app_window_preferences(used));
    const json::Value kept = read_back(used);
    // Inside "browser" only custom_chrome_frame is overwritten; window_placement is kept.
    EXPECT_EQ(kept["browser"],
              parse(R"({"custom_chrome_frame":false,"window_placement":{"top":3}})"));
    EXPECT_EQ(kept["translate"], ours["translate"]);
    EXPECT_EQ(kept["signin"], ours["signin"]);
    EXPECT_EQ(kept["profile"], parse(R"({"name":"Person 1","exit_type":"Crashed"})"));
    ASSERT_TRUE(prepare_app_window_preferences(used));  // again: the same
    EXPECT_EQ(read_back(used), kept);

    // What is not a JSON object is the browser's: left byte for byte.
    for (const std::string_view broken : {"{\"browser\":", "[1,2]", ""}) {
        // One folder is reused for each broken text; each write_file replaces the previous text.
        const auto profile = folder.path() / "broken";
        testing::write_file(profile / "Default" / "Preferences", broken);
        EXPECT_FALSE(prepare_app_window_preferences(profile)) << broken;
        EXPECT_EQ(preferences_text(profile), broken);
        // The absence of `Preferences.kandrel-new` shows a refused profile leaves no second file
        // beside the real one.
        EXPECT_FALSE(std::filesystem::exists(profile / "Default" / "Preferences.kandrel-new"));
    }

    // A profile folder that is a file cannot take them.
    testing::write_file(folder.path() / "plain", "x");
    // Making "Default" under a path that is a regular file fails, and the function reports false
    // instead of throwing.
    EXPECT_FALSE(prepare_app_window_preferences(folder.path() / "plain"));
}

TEST(LocateBrowser, FolderVariableWinsAndIsTheOnlyPlaceLooked) {
    testing::TemporaryFolder folder;
    const auto bin = folder.path() / "bin";
    const auto named = folder.path() / "named";
    testing::write_file(bin / "chromium", "#!/bin/sh\n");
    testing::write_file(named / "chrome", "#!/bin/sh\n");
    testing::write_file(folder.path() / "empty" / "readme", "");
    ::chmod((bin / "chromium").c_str(), 0755);
    ::chmod((named / "chrome").c_str(), 0755);

    // The transparent comparator lets the lookup find entries by string_view without building a
    // string.
    std::map<std::string, std::string, std::less<>> environment{
        {"PATH", "/nowhere:" + bin.string()}};
    const EnvironmentLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
        if (auto found = environment.find(name); found != environment.end()) {
            return found->second;
        }
        return std::nullopt;
    };
    // PATH entries are tried in order: /nowhere holds nothing, so the executable in `bin` is
    // found.
    EXPECT_EQ(locate_browser(lookup), bin / "chromium");
    environment[std::string{browser_folder_variable}] = named.string();
    EXPECT_EQ(locate_browser(lookup), named / "chrome");
    // A folder without a browser means no runtime, even with one on PATH.
    environment[std::string{browser_folder_variable}] = (folder.path() / "empty").string();
    EXPECT_EQ(locate_browser(lookup), std::nullopt);
    environment.erase(std::string{browser_folder_variable});
    environment["PATH"] = "/nowhere";
    // With the folder variable gone and no PATH entry holding a browser, nothing is found.
    EXPECT_EQ(locate_browser(lookup), std::nullopt);

    // An empty DISPLAY counts as no display; a non-empty WAYLAND_DISPLAY is enough on its own.
    EXPECT_FALSE(display_available(lookup));
    environment["DISPLAY"] = "";
    EXPECT_FALSE(display_available(lookup));
    environment["WAYLAND_DISPLAY"] = "wayland-0";
    EXPECT_TRUE(display_available(lookup));
}

TEST(Base64, RoundTripsEveryLengthAndRefusesWhatIsNotBase64) {
    std::vector<std::uint8_t> bytes;
    // Lengths 0 to 9 cover each remainder of length modulo 3, with and without padding; the byte
    // values wrap through uint8, e.g. length 7 gives 250 - 259 = -9, stored as 247.
    for (int length = 0; length < 10; ++length) {
        std::vector<std::uint8_t> decoded;
        const std::string text = base64_encode(bytes);
        ASSERT_TRUE(base64_decode_append(text, decoded)) << text;
        EXPECT_EQ(decoded, bytes);
        bytes.push_back(static_cast<std::uint8_t>(250 - length * 37));
    }
    // 00 FF 80 become the six-bit groups 0, 15, 62, 0, i.e. "AP+A"; 0A alone becomes "Cg" plus two
    // pad signs.
    EXPECT_EQ(base64_encode(std::vector<std::uint8_t>{0, 255, 128, 10}), "AP+ACg==");
    // Refused: lengths not a multiple of four, padding before the end, a character outside the
    // alphabet, a group of pad signs only, and three pad signs after one character.
    for (std::string_view bad : {"A", "AP+ACg=", "AP+A=g==", "AP*ACg==", "====", "A==="}) {
        std::vector<std::uint8_t> out;
        EXPECT_FALSE(base64_decode_append(bad, out)) << bad;
    }
}

TEST(MessageFraming, CutsAtNulAcrossChunksAndSkipsOversizedMessages) {
    MessageFraming framing{8};
    Strings messages;
    int oversized = 0;
    const auto feed = [&](std::string_view bytes) {
        framing.feed(
            std::span<const char>{bytes.data(), bytes.size()},
            [&](std::string m) { messages.push_back(std::move(m)); }, [&] { ++oversized; });
    };
    // The NUL in the first chunk ends "ab"; "c" waits and joins "d" from the next chunk to make
    // "cd"; the two NULs in a row then yield one empty message.
    feed(std::string_view{"ab\0c", 4});
    feed(std::string_view{"d\0\0", 3});
    EXPECT_EQ(messages, (Strings{"ab", "cd", ""}));
    // "0123456" is held (7 bytes); the next chunk pushes it past the limit of 8 with no NUL, so it
    // counts once as oversized and its bytes are dropped.
    feed("0123456");
    feed("789-too-long");
    EXPECT_EQ(framing.pending(), 0U);  // nothing of it is held
    // "tail" is the rest of that oversized message and is discarded up to its NUL without a second
    // count; "next" is delivered normally.
    feed(std::string_view{"tail\0next\0", 10});
    EXPECT_EQ(oversized, 1);
    EXPECT_EQ(messages, (Strings{"ab", "cd", "", "next"}));
}

// A high surrogate followed by a low one is kept; a high one alone, a low one alone, or a high one
// followed by a non-surrogate escape becomes U+FFFD; a backslash escaped as "\\" makes the
// following "ud83d" plain text.
TEST(LoneSurrogates, OnlyUnpairedEscapesAreReplaced) {
    const std::vector<std::pair<std::string_view, std::string_view>> cases = {
        {R"("\ud83d\ude00")", R"("\ud83d\ude00")"}, {R"("\ud83d")", R"("\uFFFD")"},
        {R"("\ude00x")", R"("\uFFFDx")"},           {R"("\ud83d\u0041")", R"("\uFFFD\u0041")"},
        {R"("\\ud83d")", R"("\\ud83d")"},           {R"("\n\u00e9")", R"("\n\u00e9")"},
    };
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(replace_lone_surrogate_escapes(given), expected) << given;
        // Every output must also be JSON the reader accepts.
        EXPECT_TRUE(json::read_json(replace_lone_surrogate_escapes(given)).has_value());
    }
}

// Contexts are keyed by session and context id, so id 3 in "top" and id 3 in "child" are tracked
// apart.
TEST(FrameAddresses, PostsAreTracedToTheFrameOfTheirContext) {
    FrameAddresses frames;
    frames.observe(
        "top", "Page.frameNavigated",
        parse(R"({"frame":{"id":"F1","url":"https://app.quellmark.example/?app=palvery"}})"));
    frames.observe(
        "top", "Runtime.executionContextCreated",
        parse(
            R"({"context":{"id":3,"origin":"https://app.quellmark.example","auxData":{"frameId":"F1","isDefault":true}}})"));
    frames.observe(
        "child", "Runtime.executionContextCreated",
        parse(
            R"({"context":{"id":3,"origin":"https://frame.other.example","auxData":{"frameId":"F2"}}})"));
    // The context names frame F1, and F1's navigation supplies the full address.
    EXPECT_EQ(frames.document_address("top", 3), "https://app.quellmark.example/?app=palvery");
    // Same context number in another target; its frame's navigation is not known yet.
    EXPECT_EQ(frames.document_address("child", 3), "https://frame.other.example");
    // Once the frame's navigation arrives it replaces the origin, with its urlFragment appended.
    frames.observe(
        "child", "Page.frameNavigated",
        parse(
            R"({"frame":{"id":"F2","url":"https://frame.other.example/f.html","urlFragment":"#x"}})"));
    EXPECT_EQ(frames.document_address("child", 3), "https://frame.other.example/f.html#x");
    // A same-document navigation replaces the address kept for F1.
    frames.observe("top", "Page.navigatedWithinDocument",
                   parse(R"({"frameId":"F1","url":"https://app.quellmark.example/feed"})"));
    EXPECT_EQ(frames.document_address("top", 3), "https://app.quellmark.example/feed");

    // An id never created gives no address.
    EXPECT_EQ(frames.document_address("top", 4), std::nullopt);
    frames.observe("top", "Runtime.executionContextDestroyed",
                   parse(R"({"executionContextId":3})"));
    EXPECT_EQ(frames.document_address("top", 3), std::nullopt);
    // Forgetting a session drops the contexts recorded under it.
    frames.forget_session("child");
    EXPECT_EQ(frames.document_address("child", 3), std::nullopt);
    // Events of the wrong shape change nothing and break nothing.
    frames.observe("top", "Runtime.executionContextCreated", parse(R"({"context":"no"})"));
    // A body that is an array, not an object, must be ignored without throwing.
    frames.observe("top", "Page.frameNavigated", parse(R"([1,2])"));
}

TEST(PausedRequests, BodyHeadersAndAnswerTranslate) {
    // postDataEntries win over postData: each entry is base64-decoded and appended, "AP+A" giving
    // 00 FF 80 and "Cg==" giving 0A.
    auto paused = read_paused_request(parse(R"({
        "requestId": "interception-1", "networkId": "n-7",
        "request": {"url": "http://ipc.localhost/plugin%3Awindow%7Cminimize", "method": "POST",
                    "headers": {"Origin": "https://app.quellmark.example", "Content-Type": "application/json"},
                    "postData": "lossy", "hasPostData": true,
                    "postDataEntries": [{"bytes": "AP+A"}, {"bytes": "Cg=="}]}})"));
    ASSERT_TRUE(paused);
    EXPECT_EQ(paused->request_id, "interception-1");
    EXPECT_EQ(paused->request.method, "POST");
    EXPECT_EQ(paused->request.url, "http://ipc.localhost/plugin%3Awindow%7Cminimize");
    ASSERT_EQ(paused->request.headers.size(), 2U);
    EXPECT_EQ(paused->request.headers[0].name, "Origin");
    EXPECT_EQ(paused->request.headers[1].value, "application/json");
    // The exact bytes, not the text form.
    EXPECT_EQ(paused->request.body, (std::vector<std::uint8_t>{0, 255, 128, 10}));
    EXPECT_FALSE(paused->body_missing);

    // With no entries, the postData text's bytes become the body.
    auto text_only = read_paused_request(parse(
        R"({"requestId":"r","request":{"url":"u","method":"POST","postData":"{}","hasPostData":true}})"));
    ASSERT_TRUE(text_only);
    EXPECT_EQ(text_only->request.body, (std::vector<std::uint8_t>{'{', '}'}));

    // hasPostData with neither form means the body was not sent along; body_missing is set and
    // networkId is kept.
    auto too_large = read_paused_request(parse(
        R"({"requestId":"r","networkId":"n","request":{"url":"u","method":"POST","hasPostData":true}})"));
    ASSERT_TRUE(too_large);
    EXPECT_TRUE(too_large->body_missing);
    EXPECT_EQ(too_large->network_id, "n");

    // A missing requestId, a missing or non-object request, or a body that is not an object yields
    // no request.
    for (std::string_view bad :
         {R"({})", R"({"requestId":"r"})", R"({"requestId":"r","request":1})", R"([])"}) {
        EXPECT_FALSE(read_paused_request(parse(bad))) << bad;
    }

    // The body "no" is base64-encoded to "bm8=", and headers become a list of name/value objects.
    platform::HttpResponse response{500, {{"Content-Type", "text/plain"}}, {'n', 'o'}};
    EXPECT_EQ(fulfill_parameters("r", response), parse(R"({"requestId":"r","responseCode":500,
                        "responseHeaders":[{"name":"Content-Type","value":"text/plain"}],
                        "body":"bm8="})"));
}

TEST(PageSetup, SettingsComeBeforeScriptsAndScriptsBeforeFiltersAndChildren) {
    platform::WebViewSpec spec;
    spec.page_scripts = {"one", "two"};
    spec.custom_schemes.push_back({"ipc", {}});
    spec.settings.user_agent = "agent";
    spec.settings.background_color = window::Color{5, 150, 105, 255};
    spec.settings.scripts = false;
    spec.settings.theme = window::Theme::Dark;
    // The order checked next is, by position: enables 0-1, settings 2-5, binding 6, scripts 7-10,
    // fetch filter 11, auto-attach 12.
    const auto commands = page_setup_commands(spec);
    Strings methods;
    for (const DevToolsCommand& command : commands) {
        methods.push_back(command.method);
    }
    EXPECT_EQ(
        methods,
        (Strings{"Page.enable", "Runtime.enable", "Emulation.setUserAgentOverride",
                 "Emulation.setDefaultBackgroundColorOverride",
                 "Emulation.setScriptExecutionDisabled", "Emulation.setEmulatedMedia",
                 "Runtime.addBinding", "Page.addScriptToEvaluateOnNewDocument",
                 "Page.addScriptToEvaluateOnNewDocument", "Page.addScriptToEvaluateOnNewDocument",
                 "Page.addScriptToEvaluateOnNewDocument", "Fetch.enable", "Target.setAutoAttach"}));
    EXPECT_EQ(commands[2].params, parse(R"({"userAgent":"agent"})"));
    // Red, green and blue stay 0-255 while alpha is scaled to 0-1, so 255 becomes 1.0.
    EXPECT_EQ(commands[3].params, parse(R"({"color":{"r":5,"g":150,"b":105,"a":1.0}})"));
    EXPECT_EQ(commands[6].params["name"], message_binding);
    // The engine's own message interface first, then the shell's web-view shim, then the page
    // scripts exactly as given.
    EXPECT_NE(commands[7].params["source"].get<std::string>().find("webview"), std::string::npos);
    EXPECT_EQ(commands[8].params["source"], page_scripts::js::web_view_shim);
    EXPECT_EQ(commands[9].params["source"], "one");
    EXPECT_EQ(commands[10].params["source"], "two");
    EXPECT_EQ(commands[11].params,
              parse(R"({"patterns":[{"urlPattern":"http://ipc.*","requestStage":"Request"}]})"));
    // New targets are attached paused and on the same connection, flattened.
    EXPECT_EQ(commands[12].params,
              parse(R"({"autoAttach":true,"waitForDebuggerOnStart":true,"flatten":true})"));

    // Nothing asked, nothing set.
    EXPECT_EQ(page_setup_commands(platform::WebViewSpec{}).size(), 6U);
}

// Requests for the application's own content are intercepted on both schemes and any port,
// whichever scheme the custom schemes use.
TEST(PageSetup, TheApplicationsOwnAddressesAreFilteredBesideTheCustomSchemes) {
    platform::WebViewSpec spec;
    // A no-op content handler is enough to make the setup intercept the application's own host.
    spec.app_content = [](platform::HttpRequest, platform::Responder) {};
    const auto fetch_of = [](const platform::WebViewSpec& with) {
        for (const DevToolsCommand& command : page_setup_commands(with)) {
            if (command.method == "Fetch.enable") {
                return command.params;
            }
        }
        return json::Value{};
    };
    // Wildcards on both sides of the host cover any port and path, once for http and once for
    // https.
    EXPECT_EQ(fetch_of(spec),
              parse(R"({"patterns":[)"
                    R"({"urlPattern":"http://*corvel.localhost*","requestStage":"Request"},)"
                    R"({"urlPattern":"https://*corvel.localhost*","requestStage":"Request"}]})"));
    // With https_scheme the custom scheme's pattern uses https and comes before the application's
    // two patterns.
    spec.custom_schemes.push_back({"ipc", {}});
    spec.settings.https_scheme = true;
    EXPECT_EQ(fetch_of(spec),
              parse(R"({"patterns":[)"
                    R"({"urlPattern":"https://ipc.*","requestStage":"Request"},)"
                    R"({"urlPattern":"http://*corvel.localhost*","requestStage":"Request"},)"
                    R"({"urlPattern":"https://*corvel.localhost*","requestStage":"Request"}]})"));
}

}  // namespace
}  // namespace kandrel::chromium
