#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "src/backends/linux/task_queue.hpp"
#include "src/platform/platform_error.hpp"
#include "src/platform/single_instance.hpp"

namespace kandrel::linux_platform {

// The hand-over window of the Linux build is a local (unix) socket in the runtime folder,
// named after the window's class and title. One message per connection: the tag (8 bytes,
// little-endian), the payload's length (8 bytes, little-endian) and the payload; the receiver
// answers one byte once the message has been handled on the event-loop thread.

// Payloads beyond this are refused by the receiver (the connection is dropped unread).
inline constexpr std::uint64_t max_handover_payload = 64ULL << 20;

// The socket's path for the window of that class and title (runtime_file).
[[nodiscard]] std::filesystem::path handover_socket_path(const std::filesystem::path& folder,
                                                         std::string_view class_name,
                                                         std::string_view title);

// Whether a running instance listens at `path`.
[[nodiscard]] bool handover_socket_answers(const std::filesystem::path& path);

// Sends one message and waits for its answer, `timeout` at most for the whole exchange.
// False when it was not delivered or not answered in time.
bool send_handover_message(const std::filesystem::path& path, std::uint64_t tag,
                           std::span<const std::uint8_t> payload,
                           std::chrono::milliseconds timeout);

// Listens at `path` (replacing what stale socket is there) and hands every message to
// `receiver` through `loop`, on the event-loop thread; the socket goes with the object.
[[nodiscard]] platform::PlatformResult<std::unique_ptr<platform::HandoverWindow>>
listen_for_handover(const std::filesystem::path& path, platform::HandoverReceiver receiver,
                    std::shared_ptr<TaskQueue> loop);

}  // namespace kandrel::linux_platform
