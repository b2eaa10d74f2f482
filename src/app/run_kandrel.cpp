/*
 * Starts the program. It registers the plugins on a shell builder and lets the caller extend the
 * builder. It then builds the application context on its own thread, joins that thread, and lets
 * the caller amend the context. Finally it builds and runs the application. The two shorter
 * overloads forward empty extensions. Each failing step hands its error to a shell fail function.
 */
#include "src/app/run_kandrel.hpp"

#include <utility>
#include <variant>

#include "context/build_app_context.hpp"
#include "context/embedded_asset_table.hpp"
#include "src/app/second_instance.hpp"
#include "src/plugins/builtin/builtin_plugins.hpp"
#include "src/plugins/single_instance/single_instance_plugin.hpp"
#include "src/plugins/window_state/window_state_plugin.hpp"
#include "src/shell/application.hpp"
#include "src/shell/builder.hpp"
#include "src/shell/named_thread.hpp"
#include "src/shell/startup_failures.hpp"

namespace kandrel::app {

namespace {

constexpr const char* context_thread_name = "generated corvel context creation";
// Given to the window-state plugin as the name of its file.
constexpr const char* window_state_file = ".window-state.json";

}  // namespace

void run_kandrel(std::shared_ptr<platform::Platform> platform) {
    // An empty std::function tests false, so the full overload skips both the builder and context
    // extensions.
    run_kandrel(std::move(platform), {});
}

void run_kandrel(std::shared_ptr<platform::Platform> platform, const BuilderExtension& extend) {
    run_kandrel(std::move(platform), extend, {});
}

void run_kandrel(std::shared_ptr<platform::Platform> platform, const BuilderExtension& extend,
                 const ContextExtension& amend) {
    shell::ShellBuilder builder =
        shell::create_shell_builder(std::move(platform), builtin_plugins::make_builtin_plugins());
    // The single-instance plugin first: a later start hands over before anything else is set up.
    shell::register_plugin(builder,
                           single_instance::make_single_instance_plugin(&on_second_instance));
    // Registered after the single-instance plugin and with every state flag.
    shell::register_plugin(builder, window_state::make_window_state_plugin(
                                        window_state_file, window_state::StateFlags::ALL));
    if (extend) {
        extend(builder);
    }

    // The asset table is moved into the lambda. The lambda is mutable so that build_app_context
    // can take the table by move on the new thread.
    auto thread =
        shell::spawn_named_thread(context_thread_name, shell::eight_mib_stack,
                                  [assets = context::EmbeddedAssetTable{}]() mutable {
                                      return context::build_app_context(std::move(assets));
                                  });
    if (!thread) {
        shell::fail_context_thread_spawn(thread.error());
    }
    auto context = shell::join_thread(std::move(*thread));
    if (!context) {
        // A SystemError error goes to fail_thread_join; every other error reaches only
        // fail_context_panicked.
        if (const auto* failed = std::get_if<fatal::SystemError>(&context.error())) {
            shell::fail_thread_join(*failed);
        }
        shell::fail_context_panicked();
    }
    // amend runs after the context exists and before build_application consumes it, so its changes
    // reach the application.
    if (amend) {
        amend(*context);
    }

    auto application = shell::build_application(std::move(builder), std::move(*context));
    if (!application) {
        shell::fail_build(application.error());
    }
    shell::run_application(std::move(*application));
}

}  // namespace kandrel::app
