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
