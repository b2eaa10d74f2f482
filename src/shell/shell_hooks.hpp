#pragma once

#include <expected>
#include <functional>
#include <string>

#include "context/window/window_definition.hpp"
#include "src/platform/web_view.hpp"
#include "src/shell/command_call.hpp"

namespace kandrel::shell {

class AppHandle;

// Runs once when the event loop starts, after the configured windows exist. An error ends
// start-up with "Failed to setup app: " and the error's text.
using SetupHook = std::function<std::expected<void, std::string>(const AppHandle&)>;

// The application's own commands (those without the "plugin:" prefix), on the event-loop
// thread. Returns whether it handled the call; a handled call is answered through its reply.
using CommandHandler = std::function<bool(const AppHandle&, CommandCall&)>;

// Decides a configured window's web view before any platform call: address, profile folder,
// browser arguments, page scripts, custom schemes and the message hook. An error ends start-up
// with "Failed to setup app: " and the error's text.
using WebViewPreparer = std::function<std::expected<platform::WebViewSpec, std::string>(
    const AppHandle&, const window::WindowDefinition&)>;

}  // namespace kandrel::shell
