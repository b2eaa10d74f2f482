#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "src/backends/linux/task_queue.hpp"
#include "src/platform/services.hpp"

namespace kandrel::linux_platform {

// The system services on Linux: XDG folders in place of the known folders, getrandom, /proc
// for the arguments, a lock file for the named mutex and a local socket for the hand-over
// window (both in the user's runtime folder), and the desktop's dialog program for the
// missing-runtime message.
class LinuxServices final : public platform::Services {
  public:
    LinuxServices() = default;

    // Any thread. Where hand-over messages are delivered; set when the event loop exists.
    void use_event_loop(std::shared_ptr<TaskQueue> queue);

    [[nodiscard]] platform::PlatformResult<std::filesystem::path> known_folder(
        platform::KnownFolder folder) override;
    platform::PlatformResult<void> random_bytes(std::span<std::uint8_t> out) override;
    [[nodiscard]] platform::PlatformResult<std::string> current_directory() override;
    [[nodiscard]] std::vector<std::string> arguments() override;
    [[nodiscard]] std::optional<std::string> environment_variable(std::string_view name) override;
    [[nodiscard]] std::optional<std::string> user_interface_language() override;

    platform::PlatformResult<platform::NamedMutexCreation> create_named_mutex(
        std::string_view name) override;
    [[nodiscard]] std::optional<platform::HandoverTarget> find_handover_window(
        std::string_view class_name, std::string_view title) override;
    void send_handover(platform::HandoverTarget target, std::uint64_t tag,
                       std::span<const std::uint8_t> payload,
                       std::chrono::milliseconds timeout) override;
    platform::PlatformResult<std::unique_ptr<platform::HandoverWindow>> create_handover_window(
        std::string_view class_name, std::string_view title,
        platform::HandoverReceiver receiver) override;
    // Always the reason the last find_handover_window found nothing: the browser of a second
    // instance would share the running one's profile and defer to it.
    [[nodiscard]] std::optional<std::string> lone_start_refusal() override;

    void show_missing_runtime_dialog() override;

  private:
    [[nodiscard]] platform::PlatformResult<std::filesystem::path> runtime_folder() const;

    std::mutex mutex_;
    std::shared_ptr<TaskQueue> queue_;
    // Hand-over windows found, by the handle given out for them.
    std::map<std::uintptr_t, std::filesystem::path> found_;
    std::uintptr_t next_handle_{1};
    // Why the last look for a hand-over window found none.
    std::optional<std::string> not_found_;
};

}  // namespace kandrel::linux_platform
