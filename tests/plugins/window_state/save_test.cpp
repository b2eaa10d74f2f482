#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "src/plugins/window_state/read_state_file.hpp"
#include "tests/plugins/window_state/window_state_fixture.hpp"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kandrel::window_state {
namespace {

using testing::default_window_record;
using ::testing::ElementsAre;
using testing::folder_entries;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::WindowStateTest;
using testing::write_text;

constexpr const char* other_record = R"([10, 20, 30, 40, 50, 60, true, false, false, true])";

WindowStateRecord other_expected() {
    return {10, 20, 30, 40, 50, 60, true, false, false, true};
}

TEST_F(WindowStateTest, AnExtraKeyIsReadAndGoneAfterTheNextSave) {
    write_state(R"({"main": {"width": 640, "height": 480, "x": 5, "y": 6, "prev_x": 0,
        "prev_y": 0, "maximized": false, "visible": true, "decorated": true,
        "fullscreen": false, "alwaysOnTop": true}})");
    run_main([&](const shell::AppHandle&) {
        EXPECT_EQ(platform->window("main")->state().inner_size, (platform::PhysicalSize{640, 480}));
    });
    EXPECT_THAT(state_text().value_or(""), Not(HasSubstr("alwaysOnTop")));
    EXPECT_EQ(saved().at("main").width, 640U);
}

TEST_F(WindowStateTest, AFaultyFileIsIgnoredAndTheNextSaveWritesOnlyThisRunsRecords) {
    for (const char* faulty : {R"([1, 2, 3, 4, 5, 6, false, true, true])", "5"}) {
        SCOPED_TRACE(faulty);
        write_state(std::string{R"({"other": )"} + other_record + R"(, "main": )" + faulty + "}");
        run_main([&](const shell::AppHandle&) {
            EXPECT_THAT(platform->window("main")->request_names(),
                        ElementsAre("show", "set_focus"));
        });
        EXPECT_EQ(saved(), (WindowStateMap{{"main", default_window_record()}}));
    }
    // Trailing JSON after a well-formed object.
    write_state(std::string{R"({"other": )"} + other_record + "} {}");
    run_main();
    EXPECT_EQ(saved(), (WindowStateMap{{"main", default_window_record()}}));
}

// A file another program left at the path: read as it would be, it could block the start or
// take memory without bound. It is ignored as a faulty file is and replaced at exit.
TEST_F(WindowStateTest, AnOversizedOrSpecialFileIsIgnoredAndReplacedAtExit) {
    const std::string record = std::string{R"({"other": )"} + other_record + "}";
    struct Case {
        const char* what;
        std::function<void()> make;
        bool read;
    };
    const Case cases[] = {
        {"a file of exactly the limit",
         [&] { write_state(record + std::string(state_file_limit - record.size(), ' ')); }, true},
        {"a file one byte over the limit",
         [&] { write_state(record + std::string(state_file_limit + 1 - record.size(), ' ')); },
         false},
        {"a file far over the limit",
         [&] { write_state(record + std::string(8 * state_file_limit, ' ')); }, false},
#ifndef _WIN32
        {"a FIFO that no one writes",
         [&] {
             std::filesystem::create_directories(state_file().parent_path());
             ASSERT_EQ(::mkfifo(state_file().c_str(), 0600), 0);
         },
         false},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(state_file());
        c.make();
        EXPECT_EQ(run_main(), 0);
        EXPECT_TRUE(std::filesystem::is_regular_file(state_file()));
        WindowStateMap expected{{"main", default_window_record()}};
        if (c.read) {
            expected.emplace("other", other_expected());
        }
        EXPECT_EQ(saved(), expected);
    }
}

TEST_F(WindowStateTest, ASaveRemovesTheTemporaryFilesOfSavesCutShort) {
    write_state("{}");
    const auto folder = state_file().parent_path();
    for (const char* name :
         {".window-state.json.4242.tmp", ".window-state.json.1.tmp", ".window-state.json.tmp",
          ".window-state.json.x1.tmp", ".window-state.json.1.tmp.bak", "other.json.4242.tmp"}) {
        write_text(folder / name, "{\"half\": ");
    }
    EXPECT_EQ(run_main(), 0);
    EXPECT_THAT(
        folder_entries(folder),
        ElementsAre(".window-state.json", ".window-state.json.1.tmp.bak", ".window-state.json.tmp",
                    ".window-state.json.x1.tmp", "other.json.4242.tmp"));
    EXPECT_EQ(saved(), (WindowStateMap{{"main", default_window_record()}}));
}

TEST_F(WindowStateTest, RecordsOfWindowsNotOpenedAreWrittenBackAsObjectsUnchanged) {
    const std::string quoted = "say \"hi\"";
    write_state(std::string{R"({"other": )"} + other_record + R"(, "say \"hi\"": )" + other_record +
                "}");
    run_main();
    EXPECT_THAT(state_text().value_or(""), HasSubstr("\"other\": {\n    \"width\": 10,"));
    EXPECT_THAT(state_text().value_or(""), HasSubstr(R"("say \"hi\"": {)"));
    EXPECT_EQ(saved(), (WindowStateMap{{"main", default_window_record()},
                                       {"other", other_expected()},
                                       {quoted, other_expected()}}));
}

TEST_F(WindowStateTest, AnEmptyTableIsWrittenAsTwoBraces) {
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(state_text(), "{}");
}

TEST_F(WindowStateTest, AReadOnlyStateFileKeepsItsContentAndTheProgramEndsNormally) {
    const std::string old_text = std::string{R"({"other": )"} + other_record + "}";
    write_state(old_text);
    std::filesystem::permissions(state_file(), std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::group_read |
                                                   std::filesystem::perms::others_read);
    EXPECT_EQ(run_main(), 0);
    EXPECT_EQ(state_text(), old_text);
    EXPECT_THAT(folder_entries(state_file().parent_path()), ElementsAre(".window-state.json"));
}

TEST_F(WindowStateTest, WithoutARoamingFolderNothingIsReadOrWritten) {
    platform->fake_services().settings.known_folders.clear();
    EXPECT_EQ(run_main(), 0);
    EXPECT_TRUE(folder_entries(roaming.path()).empty());
}

}  // namespace
}  // namespace kandrel::window_state
