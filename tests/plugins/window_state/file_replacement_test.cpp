#include "src/plugins/window_state/file_replacement.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "support/fatal/system_error.hpp"
#include "tests/plugins/window_state/window_state_fixture.hpp"

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

namespace kandrel::window_state {
namespace {

using ::testing::ElementsAre;
using testing::folder_entries;
using testing::read_text;
using testing::TemporaryFolder;
using testing::write_text;

std::string os_error(int code) {
    return fatal::SystemError::from_code(code).display();
}

class FileReplacementTest : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    std::filesystem::path target = folder.path() / "state.json";
};

TEST_F(FileReplacementTest, ReplacesTheWholeContentAndLeavesNoTemporaryFile) {
    write_text(target, std::string(10000, 'x'));
    ASSERT_EQ(replace_file(target, "{}"), (std::expected<void, std::string>{}));
    EXPECT_EQ(read_text(target), "{}");
    EXPECT_THAT(folder_entries(folder.path()), ElementsAre("state.json"));
}

TEST_F(FileReplacementTest, CreatesAFileThatDoesNotExistYet) {
    const std::string text(100000, 'y');
    ASSERT_EQ(replace_file(target, text), (std::expected<void, std::string>{}));
    EXPECT_EQ(read_text(target), text);
}

TEST_F(FileReplacementTest, AReadOnlyFileIsNotReplaced) {
    write_text(target, "old");
    std::filesystem::permissions(target, std::filesystem::perms::owner_read);
    EXPECT_EQ(replace_file(target, "new"), std::unexpected(os_error(EACCES)));
    EXPECT_EQ(read_text(target), "old");
    EXPECT_THAT(folder_entries(folder.path()), ElementsAre("state.json"));
}

TEST_F(FileReplacementTest, CreatesFoldersWithTheirParentsAndFailsWhereAFileIsInTheWay) {
    const auto nested = folder.path() / "a" / "b" / "c";
    ASSERT_EQ(create_folders(nested), (std::expected<void, std::string>{}));
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_EQ(create_folders(nested), (std::expected<void, std::string>{}));

    write_text(folder.path() / "file", "");
    EXPECT_EQ(create_folders(folder.path() / "file"), std::unexpected(os_error(EEXIST)));
    EXPECT_EQ(create_folders(folder.path() / "file" / "sub"), std::unexpected(os_error(ENOTDIR)));
}

#ifndef _WIN32
// A link left at the target's path is replaced by the file; what it led to stays as it was. A
// dangling one must not make every save fail.
TEST_F(FileReplacementTest, ALinkAtTheTargetIsReplacedByTheFileWhereverItLeads) {
    struct Case {
        const char* what;
        std::filesystem::path leads_to;
    };
    write_text(folder.path() / "other.json", "other");
    write_text(folder.path() / "plain", "plain");
    const Case cases[] = {
        {"a file", folder.path() / "other.json"},
        {"no file", folder.path() / "gone" / "state.json"},
        {"a path through a file", folder.path() / "plain" / "state.json"},
        {"itself", target},
    };
    for (const Case& link : cases) {
        SCOPED_TRACE(link.what);
        std::filesystem::remove(target);
        std::filesystem::create_symlink(link.leads_to, target);
        ASSERT_EQ(replace_file(target, "{}"), (std::expected<void, std::string>{}));
        EXPECT_FALSE(std::filesystem::is_symlink(target));
        EXPECT_EQ(read_text(target), "{}");
    }
    EXPECT_EQ(read_text(folder.path() / "other.json"), "other");
    EXPECT_EQ(read_text(folder.path() / "plain"), "plain");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "gone"));
    EXPECT_THAT(folder_entries(folder.path()), ElementsAre("other.json", "plain", "state.json"));
}

TEST_F(FileReplacementTest, ALinkToAReadOnlyFileIsNotReplaced) {
    const auto other = folder.path() / "other.json";
    write_text(other, "other");
    std::filesystem::permissions(other, std::filesystem::perms::owner_read);
    std::filesystem::create_symlink(other, target);
    EXPECT_EQ(replace_file(target, "new"), std::unexpected(os_error(EACCES)));
    EXPECT_TRUE(std::filesystem::is_symlink(target));
    EXPECT_EQ(read_text(other), "other");
}

// The system stops the write part-way, as a full disk would: the file-size limit lets the
// first bytes through and refuses the rest.
TEST_F(FileReplacementTest, AnInterruptedWriteLeavesTheOldFileIntact) {
    write_text(target, "old");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto result = replace_file(target, std::string(1000, 'z'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous_handler);

    EXPECT_EQ(result, std::unexpected(os_error(EFBIG)));
    EXPECT_EQ(read_text(target), "old");
    EXPECT_THAT(folder_entries(folder.path()), ElementsAre("state.json"));
}
#endif

}  // namespace
}  // namespace kandrel::window_state
