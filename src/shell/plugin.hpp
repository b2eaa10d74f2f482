#pragma once

#include <expected>
#include <optional>
#include <string>

#include "src/platform/window_event.hpp"
#include "src/shell/app_event.hpp"
#include "src/shell/command_call.hpp"
#include "src/shell/plugin_name.hpp"

namespace kandrel::shell {

class AppHandle;
class WindowHandle;

// A plugin of the shell. Every hook has a default that does nothing.
//
// Threading: the set-up and every hook run on the main thread, which is the event-loop thread;
// the reply to a command may be given later, from any thread.
class Plugin {
  public:
    explicit Plugin(PluginName name) : name_{std::move(name)} {}
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;
    virtual ~Plugin() = default;

    [[nodiscard]] const std::string& name() const { return name_.text(); }

    // While the application is built, before any window exists, in list order. An error ends
    // the build with that error; a set-up may also end the process itself.
    virtual std::expected<void, std::string> setup(const AppHandle& app);

    // A script for every document of every web view; none by default.
    [[nodiscard]] virtual std::optional<std::string> page_script() const;

    // After each window and its web view have been created.
    virtual void on_window_created(const WindowHandle& window);

    // For each event of every window, in list order.
    virtual void on_window_event(const WindowHandle& window, const platform::WindowEvent& event);

    // For each application event, in list order.
    virtual void on_app_event(const AppHandle& app, const AppEvent& event);

    // A page call addressed to this plugin. Returns false when the plugin does not handle
    // `call.command`; then the call is left unanswered for the caller to answer. Returning true
    // promises one answer through `call.reply`, now or later.
    virtual bool on_command(CommandCall& call);

  private:
    PluginName name_;
};

}  // namespace kandrel::shell
