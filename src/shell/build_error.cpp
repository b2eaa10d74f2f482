#include "src/shell/build_error.hpp"

#include "support/text/quoted.hpp"

namespace kandrel::shell {

std::string BuildError::debug() const {
    switch (kind) {
        case Kind::event_loop:
            return "EventLoop { message: " + text::quote(message) + " }";
        case Kind::worker_threads:
            return "WorkerThreads { error: " +
                   (system_error ? system_error->debug() : text::quote(message)) + " }";
        case Kind::plugin_setup:
            break;
    }
    return "PluginSetup { plugin: " + text::quote(plugin) + ", message: " + text::quote(message) +
           " }";
}

std::string BuildError::display() const {
    switch (kind) {
        case Kind::event_loop:
            return "failed to create the event loop: " + message;
        case Kind::worker_threads:
            return "failed to start the worker threads: " +
                   (system_error ? system_error->display() : message);
        case Kind::plugin_setup:
            break;
    }
    return "failed to set up plugin `" + plugin + "`: " + message;
}

}  // namespace kandrel::shell
