#pragma once

#include <optional>
#include <string>

#include "support/fatal/system_error.hpp"

namespace kandrel::shell {

// Why build_application gave no application.
struct BuildError {
    enum class Kind {
        event_loop,      // the platform made no event loop
        worker_threads,  // the worker pool did not start
        plugin_setup,    // a plugin's set-up failed
    };

    Kind kind{Kind::plugin_setup};
    std::string plugin;   // the plugin, for plugin_setup
    std::string message;  // the failure's own text, for event_loop and plugin_setup
    std::optional<fatal::SystemError> system_error;  // for worker_threads

    // The error as a record, for example `PluginSetup { plugin: "x", message: "y" }`.
    [[nodiscard]] std::string debug() const;
    // The error as a sentence.
    [[nodiscard]] std::string display() const;
};

}  // namespace kandrel::shell
