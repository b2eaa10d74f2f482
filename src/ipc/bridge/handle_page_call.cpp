#include "src/ipc/bridge/handle_page_call.hpp"

#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "context/app_context.hpp"
#include "context/permissions/permission_authority.hpp"
#include "context/permissions/permission_check.hpp"
#include "src/ipc/command_split.hpp"
#include "src/ipc/origin_class.hpp"

namespace kandrel::bridge {
namespace {

ipc::OriginClass classify(const shell::AppHandle& app, BridgeState& state, const url::Url& page) {
    const url::Url* frontend = app.context().configuration.build.frontend_address();
    std::lock_guard lock{state.schemes_mutex};
    return ipc::classify_origin(page, frontend, state.app_schemes);
}

struct Resolution {
    std::optional<permissions::GrantList> grants;
    bool guard_app_commands = false;
};

Resolution resolve(const shell::AppHandle& app, BridgeState& state, std::string_view cmd,
                   const permissions::CallOrigin& origin, const shell::WebViewHandle& web_view) {
    const permissions::PermissionAuthority& authority = app.context().permissions;
    Resolution resolution;
    std::shared_lock authority_lock{state.authority_mutex};
    resolution.grants = permissions::resolve_command_access(
        authority, cmd, origin, web_view.label(), [&](auto&& with_label) {
            // The grants are tested while the window list's lock keeps the calling web view's
            // window; a web view whose window is gone has no window label and is refused.
            (void)web_view.with_window_label(with_label);
        });
    resolution.guard_app_commands = authority.guard_app_commands;
    return resolution;
}

}  // namespace

void handle_page_call(const shell::AppHandle& app, BridgeState& state, ipc::PageCall call,
                      const shell::WebViewHandle& web_view, shell::ReplyHook reply) {
    const ipc::OriginClass origin_class = classify(app, state, call.url);
    const permissions::CallOrigin origin =
        origin_class == ipc::OriginClass::Local
            ? permissions::CallOrigin{permissions::LocalCall{}}
            : permissions::CallOrigin{permissions::RemoteCall{std::cref(call.url)}};

    if (call.invoke_key != app.invoke_key().text()) {
        state.wrong_key_lines.report(call.invoke_key);
        return;  // the hook goes unanswered
    }
    state.wrong_key_lines.catch_up();

    Resolution resolution = resolve(app, state, call.cmd, origin, web_view);

    const ipc::CommandParts parts = ipc::split_command(call.cmd);
    if (permissions::is_refused_by_check(call.cmd, origin, resolution.guard_app_commands,
                                         resolution.grants.has_value())) {
        reply.answer(shell::reply_error(permissions::not_allowed_message(call.cmd)));
        return;
    }

    shell::CommandCall command{
        .command = std::string{parts.is_plugin ? parts.command_name : std::string_view{call.cmd}},
        .body = std::move(call.body),
        .headers = std::move(call.headers),
        .web_view = web_view,
        .grants = std::move(resolution.grants),
        .reply = reply,
    };
    if (parts.is_plugin) {
        switch (app.dispatch_plugin_command(parts.plugin_name, command)) {
            case shell::PluginDispatch::handled:
                return;
            case shell::PluginDispatch::not_handled:
                reply.answer(shell::reply_error("Command " + command.command + " not found"));
                return;
            case shell::PluginDispatch::plugin_not_found:
                reply.answer(
                    shell::reply_error("plugin " + std::string{parts.plugin_name} + " not found"));
                return;
        }
        return;
    }
    if (!app.dispatch_app_command(command)) {
        reply.answer(shell::reply_error("Command " + command.command + " not found"));
    }
}

}  // namespace kandrel::bridge
