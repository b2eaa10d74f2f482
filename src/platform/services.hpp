#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/path.hpp"
#include "src/platform/platform_error.hpp"
#include "src/platform/single_instance.hpp"

namespace kandrel::platform {

enum class KnownFolder { LocalAppData, RoamingAppData };

// The system services the shell and its plugins use.
//
// Threading: any thread, unless a member says otherwise.
class Services {
  public:
    Services() = default;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    virtual ~Services() = default;

    [[nodiscard]] virtual PlatformResult<platform::Path> known_folder(KnownFolder folder) = 0;
    // Fills `out` from the system's cryptographic random source.
    virtual PlatformResult<void> random_bytes(std::span<std::uint8_t> out) = 0;
    // The process's current directory as UTF-8.
    [[nodiscard]] virtual PlatformResult<std::string> current_directory() = 0;
    // The command line split into arguments as UTF-8, the program's own path first.
    [[nodiscard]] virtual std::vector<std::string> arguments() = 0;
    // The variable's value; nothing when it is unset or not valid text.
    [[nodiscard]] virtual std::optional<std::string> environment_variable(
        std::string_view name) = 0;
    // The locale name of the user's default user-interface language ("en-US"); nothing when the
    // system names none. A backend that has no such setting keeps this default.
    [[nodiscard]] virtual std::optional<std::string> user_interface_language() {
        return std::nullopt;
    }

    // Single instance. Main thread (the event-loop thread).
    virtual PlatformResult<NamedMutexCreation> create_named_mutex(std::string_view name) = 0;
    [[nodiscard]] virtual std::optional<HandoverTarget> find_handover_window(
        std::string_view class_name, std::string_view title) = 0;
    // Waits until the receiving window has handled the message, but no longer than `timeout`
    // and not at all for a window whose thread the system deems hung (Windows:
    // SendMessageTimeoutW with SMTO_ABORTIFHUNG). Its outcome is not reported.
    virtual void send_handover(HandoverTarget target, std::uint64_t tag,
                               std::span<const std::uint8_t> payload,
                               std::chrono::milliseconds timeout) = 0;
    virtual PlatformResult<std::unique_ptr<HandoverWindow>> create_handover_window(
        std::string_view class_name, std::string_view title, HandoverReceiver receiver) = 0;
    // After find_handover_window found no window while the mutex was held: why this start can
    // neither hand over nor run beside the running instance, in one line; nothing where it runs
    // on as an independent instance (Windows). A backend whose instances share what only one
    // can use (the Linux browser's profile, whose browser defers to the running one) says why.
    [[nodiscard]] virtual std::optional<std::string> lone_start_refusal() { return std::nullopt; }

    // Event-loop thread. Tells the user that the web-view runtime is missing and returns when
    // the dialog is closed.
    virtual void show_missing_runtime_dialog() = 0;
};

}  // namespace kandrel::platform
