#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>

#include "src/backends/linux/task_queue.hpp"
#include "src/backends/linux/unique_fd.hpp"
#include "src/platform/platform_error.hpp"
#include "src/platform/single_instance.hpp"

namespace kandrel::linux_platform {

// The socket file a listener made, by path and identity: the listener removes it at its end
// only while it is still the same file.
struct SocketFile {
    std::filesystem::path path;
    dev_t device{};
    ino_t inode{};
};

// Serves the listening `socket` (non-blocking) on a thread of its own until the object goes:
// every connection of this user is read side by side with the others, each within
// handover_receive_bound, and its message handed to `receiver` through `loop`; the answer goes
// back once the loop has run (or dropped) the delivery. The end of the object does not wait for
// any client.
[[nodiscard]] platform::PlatformResult<std::unique_ptr<platform::HandoverWindow>>
start_handover_listener(SocketFile file, UniqueFd socket, platform::HandoverReceiver receiver,
                        std::shared_ptr<TaskQueue> loop);

}  // namespace kandrel::linux_platform
