/*
 * Wraps another Services object and forwards every call to it unchanged, except random_bytes,
 * which fills the given buffer with zeros and reports success without asking the inner source.
 * Only a reference to the inner services is kept, so they must outlive this wrapper. Every value
 * the program draws from its random source is then known in advance, and a test can build it into
 * the page it serves.
 */
#pragma once

#include <algorithm>
#include <memory>

#include "src/platform/services.hpp"

namespace kandrel::chromium::testing {

// The services of another platform, but a random source that gives only zero bytes: the
// program's invoke key is then the Z85 text of 16 zero bytes, which a test page can carry.
class ZeroRandomServices final : public platform::Services {
  public:
    explicit ZeroRandomServices(platform::Services& inner) : inner_{inner} {}

    platform::PlatformResult<std::filesystem::path> known_folder(
        platform::KnownFolder folder) override {
        return inner_.known_folder(folder);
    }
    platform::PlatformResult<void> random_bytes(std::span<std::uint8_t> out) override {
        // Any length comes back all zeros and an empty span still succeeds, so two calls always
        // give equal bytes.
        std::fill(out.begin(), out.end(), std::uint8_t{0});
        return {};
    }
    platform::PlatformResult<std::string> current_directory() override {
        return inner_.current_directory();
    }
    std::vector<std::string> arguments() override { return inner_.arguments(); }
    std::optional<std::string> environment_variable(std::string_view name) override {
        return inner_.environment_variable(name);
    }
    std::optional<std::string> user_interface_language() override {
        return inner_.user_interface_language();
    }
    platform::PlatformResult<platform::NamedMutexCreation> create_named_mutex(
        std::string_view name) override {
        return inner_.create_named_mutex(name);
    }
    std::optional<platform::HandoverTarget> find_handover_window(std::string_view class_name,
                                                                 std::string_view title) override {
        return inner_.find_handover_window(class_name, title);
    }
    void send_handover(platform::HandoverTarget target, std::uint64_t tag,
                       std::span<const std::uint8_t> payload,
                       std::chrono::milliseconds timeout) override {
        inner_.send_handover(target, tag, payload, timeout);
    }
    platform::PlatformResult<std::unique_ptr<platform::HandoverWindow>> create_handover_window(
        std::string_view class_name, std::string_view title,
        platform::HandoverReceiver receiver) override {
        // The receiver is moved into the inner call, so this wrapper keeps nothing of it.
        return inner_.create_handover_window(class_name, title, std::move(receiver));
    }
    std::optional<std::string> lone_start_refusal() override { return inner_.lone_start_refusal(); }
    void show_missing_runtime_dialog() override { inner_.show_missing_runtime_dialog(); }

  private:
    // Held by reference and never reseated: every forwarded call reaches the same inner object.
    platform::Services& inner_;
};

}  // namespace kandrel::chromium::testing
