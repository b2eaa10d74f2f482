#include "src/webview/profile_folder.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <memory>

#include "support/fatal/system_error.hpp"
#include "tests/fakes/fake_services.hpp"
#include "tests/webview/sample_app.hpp"
#include "tests/webview/temp_folder.hpp"

namespace kandrel::webview {
namespace {

namespace fs = std::filesystem;

using sample_app::identifier;

class ProfileFolderTest : public ::testing::Test {
  protected:
    // Local application data lies two folders deep below a folder that does not exist yet.
    void SetUp() override {
        services.settings.known_folders[platform::KnownFolder::LocalAppData] = local;
    }

    std::expected<std::optional<fs::path>, std::string> resolve(
        const window::WindowDefinition& definition) {
        return resolve_profile_folder(definition, identifier, services);
    }

    testing::TempFolder temp;
    fs::path local = temp.path() / "Users" / "tester" / "AppData" / "Local";
    fakes::FakeServices services{std::make_shared<fakes::FakeSession>()};
};

TEST_F(ProfileFolderTest, TheIdentifierFolderIsCreatedWithItsMissingParents) {
    auto folder = resolve(window::WindowDefinition{});
    ASSERT_TRUE(folder.has_value()) << folder.error();
    EXPECT_EQ(*folder, local / identifier);
    EXPECT_TRUE(fs::is_directory(local / identifier));
}

TEST_F(ProfileFolderTest, AnExistingFolderIsReusedWithWhatItHolds) {
    fs::create_directories(local / identifier);
    std::ofstream{local / identifier / "Cookies"} << "kept";
    auto folder = resolve(window::WindowDefinition{});
    ASSERT_TRUE(folder.has_value()) << folder.error();
    EXPECT_EQ(*folder, local / identifier);
    std::string kept;
    std::ifstream{local / identifier / "Cookies"} >> kept;
    EXPECT_EQ(kept, "kept");
}

TEST_F(ProfileFolderTest, ADataDirectoryIsAbsoluteOrBelowTheWindowsLabel) {
    window::WindowDefinition definition;
    definition.label = "side";
    definition.dataDirectory = "profiles/ä";
    EXPECT_EQ(resolve(definition), local / "side" / "profiles" / fs::path{u8"ä"});

    const fs::path absolute = temp.path() / "elsewhere" / "profile";
    definition.dataDirectory = absolute.string();
    EXPECT_EQ(resolve(definition), absolute);
    EXPECT_TRUE(fs::is_directory(absolute));

    // An absolute folder needs no known folder.
    services.settings.known_folders.clear();
    EXPECT_EQ(resolve(definition), absolute);
}

TEST_F(ProfileFolderTest, WithoutTheKnownFolderTheEnginesDefaultApplies) {
    services.settings.known_folders.clear();
    window::WindowDefinition relative;
    relative.dataDirectory = "profiles";
    for (const window::WindowDefinition& definition : {window::WindowDefinition{}, relative}) {
        auto folder = resolve(definition);
        ASSERT_TRUE(folder.has_value()) << folder.error();
        EXPECT_EQ(*folder, std::nullopt);
    }
    EXPECT_FALSE(fs::exists(temp.path() / "Users"));
}

TEST_F(ProfileFolderTest, SomethingOtherThanAFolderAtThePathIsAnErrorThatNamesIt) {
    fs::create_directories(local);
    const fs::path profile = local / identifier;
    const fs::path file = temp.path() / "a file";
    std::ofstream{file} << "kept";
    const struct {
        const char* what;
        void (*make)(const fs::path& at, const fs::path& file);
    } cases[] = {
        {"a file", [](const fs::path& at, const fs::path&) { std::ofstream{at} << "kept"; }},
        {"a link to a file",
         [](const fs::path& at, const fs::path& to) { fs::create_symlink(to, at); }},
        {"a link to nothing",
         [](const fs::path& at, const fs::path& to) {
             fs::create_symlink(to.parent_path() / "nothing", at);
         }},
    };
    for (const auto& taken : cases) {
        SCOPED_TRACE(taken.what);
        fs::remove(profile);
        taken.make(profile, file);
        const fs::file_type before = fs::symlink_status(profile).type();
        auto folder = resolve(window::WindowDefinition{});
        ASSERT_FALSE(folder.has_value());
        EXPECT_EQ(folder.error(),
                  "the profile folder \"" + profile.string() + "\" exists and is not a folder");
        EXPECT_EQ(fs::symlink_status(profile).type(), before) << "left as it was";
        EXPECT_FALSE(fs::exists(temp.path() / "nothing")) << "and nothing made in its place";
    }
    std::string kept;
    std::ifstream{file} >> kept;
    EXPECT_EQ(kept, "kept");
}

// The link's own kind does not count: it is the folder it leads to.
TEST_F(ProfileFolderTest, ALinkToAFolderIsThatFolder) {
    const fs::path elsewhere = temp.path() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(local);
    fs::create_directory_symlink(elsewhere, local / identifier);
    auto folder = resolve(window::WindowDefinition{});
    ASSERT_TRUE(folder.has_value()) << folder.error();
    EXPECT_EQ(*folder, local / identifier);
}

TEST_F(ProfileFolderTest, AFolderThatCannotBeCreatedGivesTheFileSystemsText) {
    // A file where a parent folder should be.
    fs::create_directories(local.parent_path());
    std::ofstream{local} << "not a folder";
    auto folder = resolve(window::WindowDefinition{});
    ASSERT_FALSE(folder.has_value());
    EXPECT_EQ(folder.error(), fatal::SystemError::from_code(ENOTDIR).display());
    EXPECT_EQ(folder.error(), "Not a directory (os error 20)");
}

}  // namespace
}  // namespace kandrel::webview
