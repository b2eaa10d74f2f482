/*
 * Helpers shared by the shell tests. They build window definitions and an app context around a
 * fake platform, and provide assets and a plugin that append lines to that platform's timeline, so
 * tests can assert the order in which setup, window creation and lifecycle hooks ran. Both
 * recorders hold a shared_ptr to the FakePlatform the test created, so their lines land in one
 * timeline with the platform's own.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "context/app_context.hpp"
#include "context/embedded_asset_table.hpp"
#include "context/window/window_definition.hpp"
#include "src/shell/app_handle.hpp"
#include "src/shell/plugin.hpp"
#include "src/shell/window_handle.hpp"
#include "tests/fakes/fake_platform.hpp"

namespace kandrel::shell::testing {

// A window definition with a label of its own; everything else at its default.
inline window::WindowDefinition window_named(std::string label, bool create = true) {
    window::WindowDefinition definition;
    definition.label = std::move(label);
    // create defaults to true, which the tests rely on when they find window "main" after setup.
    definition.create = create;
    return definition;
}

// Built-in assets whose setup leaves an entry in the platform's timeline.
class RecordingAssets final : public context::Assets {
  public:
    explicit RecordingAssets(std::shared_ptr<fakes::FakePlatform> platform)
        : platform_{std::move(platform)} {}
    // setup is the only override with an effect; get, iterate and policy_hashes report no assets,
    // so nothing can be served from this table.
    void setup() override { platform_->record("asset setup"); }
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> get(std::string_view) const override {
        return std::nullopt;
    }
    [[nodiscard]] std::vector<context::AssetFile> iterate() const override { return {}; }
    [[nodiscard]] std::vector<context::PolicyHash> policy_hashes(std::string_view) const override {
        return {};
    }

  private:
    std::shared_ptr<fakes::FakePlatform> platform_;
};

// Labels are not checked here, so duplicate labels pass through to the build and the run; the
// platform goes only to the assets, which record their setup in its timeline.
inline context::AppContext context_with(std::vector<window::WindowDefinition> windows,
                                        std::shared_ptr<fakes::FakePlatform> platform) {
    context::AppContext context;
    context.configuration.identifier = "com.example.test";
    context.configuration.app.windows = std::move(windows);
    context.asset_table = std::make_unique<RecordingAssets>(std::move(platform));
    return context;
}

inline std::string event_name(const platform::WindowEvent& event) {
    return std::visit(
        [](const auto& e) -> std::string {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, platform::Resized>) {
                return "resized";
            } else if constexpr (std::is_same_v<E, platform::Moved>) {
                return "moved";
            } else if constexpr (std::is_same_v<E, platform::CloseRequested>) {
                return "close requested";
            } else if constexpr (std::is_same_v<E, platform::Destroyed>) {
                return "destroyed";
            } else {
                // Any alternative not matched above, not only Focused, is named "focused".
                return "focused";
            }
        },
        event);
}

// A plugin that writes every hook it gets into the platform's timeline, as "<name>: <what>".
class RecordingPlugin : public Plugin {
  public:
    // PluginName::make(...).value() throws if make rejects the name, so constructing a recorder
    // with such a name fails at once.
    RecordingPlugin(std::string name, std::shared_ptr<fakes::FakePlatform> platform)
        : Plugin{PluginName::make(std::move(name)).value()}, platform_{std::move(platform)} {}

    std::expected<void, std::string> setup(const AppHandle&) override {
        // The count is read from the platform when setup runs, which lets a timeline show whether
        // configured windows already exist before plugins set up.
        record("setup with " + std::to_string(platform_->live_windows()) + " windows");
        return {};
    }
    void on_window_created(const WindowHandle& window) override {
        record("window created " + window.label());
    }
    void on_window_event(const WindowHandle& window, const platform::WindowEvent& event) override {
        // Moves and resizes depend on what a test does; the lifecycle is what these record.
        if (std::holds_alternative<platform::CloseRequested>(event) ||
            std::holds_alternative<platform::Destroyed>(event)) {
            record(event_name(event) + " " + window.label());
        }
    }
    void on_app_event(const AppHandle&, const AppEvent& event) override {
        // Any AppEvent other than Exit is recorded as "exit requested".
        record(std::holds_alternative<Exit>(event) ? "exit" : "exit requested");
    }

  protected:
    // Each line is prefixed with the plugin's name, so several recorders can share one timeline
    // and stay apart.
    void record(const std::string& what) { platform_->record(name() + ": " + what); }
    std::shared_ptr<fakes::FakePlatform> platform_;
};

}  // namespace kandrel::shell::testing
