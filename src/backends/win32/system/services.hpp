/*
 * Declares the Windows implementation of platform::Services; each method overrides the platform
 * interface and is filled in either by a direct system call or by forwarding to a win32 helper,
 * and the only state kept is the random source.
 */
#pragma once

#include "src/backends/win32/system/random_source.hpp"
#include "src/platform/services.hpp"

namespace kandrel::win32 {

// The Windows services of the shell and its plugins.
class Services final : public platform::Services {
  public:
    [[nodiscard]] platform::PlatformResult<platform::Path> known_folder(
        platform::KnownFolder folder) override;
    // Draws from random_ on every call.
    platform::PlatformResult<void> random_bytes(std::span<std::uint8_t> out) override;
    // GetCurrentDirectoryW; an error when it cannot be read or is not valid Unicode.
    [[nodiscard]] platform::PlatformResult<std::string> current_directory() override;
    [[nodiscard]] std::vector<std::string> arguments() override;
    // Nullopt when the variable is unset or its value is not valid Unicode; an empty string for
    // other read failures.
    [[nodiscard]] std::optional<std::string> environment_variable(std::string_view name) override;
    // GetUserDefaultUILanguage, then LCIDToLocaleName with neutral names allowed.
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

    void show_missing_runtime_dialog() override;

  private:
    // Lives as long as the object; random_bytes uses it for every request.
    RandomSource random_;
};

}  // namespace kandrel::win32
