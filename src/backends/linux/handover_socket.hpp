#pragma once

#include <array>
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
// answers one byte once the message has been handled on the event-loop thread. Both ends deal
// only with a peer of their own user: a socket file of another owner, or a peer process of
// another user (SO_PEERCRED), is refused.

// Payloads beyond this are refused by the receiver (the connection is dropped unread).
inline constexpr std::uint64_t max_handover_payload = 64ULL << 20;

// A connection whose message has not arrived whole within this is dropped by the receiver.
// Connections are served side by side, so a slow or idle one delays no other.
inline constexpr std::chrono::milliseconds handover_receive_bound{2000};

inline constexpr std::size_t handover_header_size = 16;
[[nodiscard]] std::array<std::uint8_t, handover_header_size> handover_header(std::uint64_t tag,
                                                                             std::uint64_t length);
[[nodiscard]] std::uint64_t read_u64_le(std::span<const std::uint8_t, 8> bytes);

// The socket's path for the window of that class and title (runtime_file).
[[nodiscard]] std::filesystem::path handover_socket_path(const std::filesystem::path& folder,
                                                         std::string_view class_name,
                                                         std::string_view title);

// Whether a running instance of this user listens at `path`; the error says why not.
[[nodiscard]] platform::PlatformResult<void> probe_handover_socket(
    const std::filesystem::path& path);

// Sends one message and waits for its answer, `timeout` at most for the whole exchange.
// False when it was not delivered or not answered in time; nothing is sent to a listener of
// another user.
bool send_handover_message(const std::filesystem::path& path, std::uint64_t tag,
                           std::span<const std::uint8_t> payload,
                           std::chrono::milliseconds timeout);

// Listens at `path` (replacing a stale socket of this user there; anything else at the path is
// refused) and hands every message to `receiver` through `loop`, on the event-loop thread; the
// socket goes with the object, unless another instance has put its own in its place by then.
[[nodiscard]] platform::PlatformResult<std::unique_ptr<platform::HandoverWindow>>
listen_for_handover(const std::filesystem::path& path, platform::HandoverReceiver receiver,
                    std::shared_ptr<TaskQueue> loop);

}  // namespace kandrel::linux_platform
