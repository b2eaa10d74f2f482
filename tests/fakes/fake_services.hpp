#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "src/platform/services.hpp"

namespace kandrel::fakes {

// What several fake processes of one session share: named mutexes and hand-over windows.
class FakeSession {
  public:
    // True when the name was new.
    bool acquire_mutex(const std::string& name);
    void release_mutex(const std::string& name);
    [[nodiscard]] bool mutex_held(const std::string& name) const;

    std::uintptr_t add_handover_window(std::string class_name, std::string title,
                                       platform::HandoverReceiver receiver);
    void remove_handover_window(std::uintptr_t handle);
    [[nodiscard]] std::optional<std::uintptr_t> find_handover_window(std::string_view class_name,
                                                                     std::string_view title) const;
    // Delivers the bytes as they are to the window's receiver on the calling thread; false when
    // there is no such window or it does not respond.
    bool deliver(std::uintptr_t handle, std::uint64_t tag, std::span<const std::uint8_t> payload);
    [[nodiscard]] std::size_t handover_windows() const;
    // A window whose thread is hung: sends to it give up without delivering.
    void set_unresponsive(std::uintptr_t handle);

  private:
    struct HandoverEntry {
        std::string class_name;
        std::string title;
        platform::HandoverReceiver receiver;
        bool unresponsive{false};
    };
    mutable std::mutex mutex_;
    std::multiset<std::string> mutexes_;
    std::map<std::uintptr_t, HandoverEntry> windows_;
    std::uintptr_t next_handle_{1};
};

// Settings a test may change before the services are used.
struct FakeServicesSettings {
    std::map<platform::KnownFolder, std::filesystem::path> known_folders;
    // Fills the buffer; the default draws from std::random_device.
    std::function<void(std::span<std::uint8_t>)> random_source;
    std::optional<std::string> random_failure;
    std::optional<std::string> current_directory{"C:\\Users\\tester"};
    std::vector<std::string> arguments{"C:\\Program Files\\Kandrel\\kandrel.exe"};
    std::map<std::string, std::string, std::less<>> environment;
    std::optional<std::string> user_interface_language;
    std::optional<std::string> mutex_failure;
    // What lone_start_refusal() says: a platform that cannot run a start beside a running
    // instance it cannot reach.
    std::optional<std::string> lone_start_refusal;
};

class FakeServices final : public platform::Services {
  public:
    explicit FakeServices(std::shared_ptr<FakeSession> session);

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
    [[nodiscard]] std::optional<std::string> lone_start_refusal() override {
        return settings.lone_start_refusal;
    }

    void show_missing_runtime_dialog() override;

    // Test side.
    FakeServicesSettings settings;
    [[nodiscard]] int missing_runtime_dialogs() const { return dialogs_; }
    [[nodiscard]] FakeSession& session() { return *session_; }
    // The bound of the last hand-over sent; none before.
    [[nodiscard]] std::optional<std::chrono::milliseconds> last_send_timeout() const {
        return last_send_timeout_;
    }

  private:
    std::shared_ptr<FakeSession> session_;
    int dialogs_{0};
    std::optional<std::chrono::milliseconds> last_send_timeout_;
};

}  // namespace kandrel::fakes
