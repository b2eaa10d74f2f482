#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/plugins/window_state/window_state_fixture.hpp"

namespace kandrel::window_state {
namespace {

using testing::default_window_record;
using ::testing::ElementsAre;
using testing::folder_entries;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::WindowStateTest;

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
