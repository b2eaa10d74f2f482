#pragma once
// Writing the state file so that no failure can leave it half written.
//
// The new text goes to a temporary file beside the target, which is flushed to the disk and then
// moved over the target in one step (rename on Linux; MoveFileExW with replace-existing and
// write-through on Windows). A crash, a full disk or a power cut thus leaves either the old file
// or the new one. On failure the target keeps its old content and the temporary file is removed.
//
// A temporary file that an earlier save left behind ("<target>.<pid>.tmp", by any process) is
// removed by the next save.
//
// A read-only target is never replaced, so it is checked before anything is written. On Windows
// that is its read-only attribute ("Access is denied"). On Linux a rename needs only the
// folder's permission, and root passes every permission check, so the target's mode is read: a
// file that the caller may not write, or that has no write bit at all (as `chmod a-w` leaves
// it), fails with the system's "Permission denied".
//
// A symbolic link at the target's path is replaced by the file, not written through: a link to
// a file the caller may not write is refused like that file, and a link that leads to no file
// (dangling, through a file, or in a loop) is replaced like any other.
//
// Errors are texts: a system error as "<message> (os error <code>)", and "failed to write whole
// buffer" when the system accepts no bytes.

#include <expected>
#include <string>
#include <string_view>

#include "src/platform/path.hpp"

namespace kandrel::window_state {

inline constexpr std::string_view write_whole_buffer_text = "failed to write whole buffer";

// Creates the folder and every missing parent.
[[nodiscard]] std::expected<void, std::string> create_folders(const platform::Path& folder);

// Replaces the content of `target` with `text`, or leaves it as it was.
[[nodiscard]] std::expected<void, std::string> replace_file(const platform::Path& target,
                                                            std::string_view text);

}  // namespace kandrel::window_state
