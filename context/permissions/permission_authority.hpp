#pragma once
// The permission authority: the catalogue it carries and the resolved grants that decide whether
// a page may run a command.
//
// Locking. The application keeps the authority behind one lock of its own (for example a
// std::shared_mutex; the authority is read-only after start-up). To resolve a call the caller
//   1. takes the authority lock,
//   2. calls resolve_command_access, whose `with_window_label` takes the calling web view's
//      window-reference lock, hands the hosting window's label to the callback and releases the
//      lock again when the callback returns (all pattern tests run with both locks held),
//   3. reads guard_app_commands,
//   4. releases the authority lock.
// So the authority lock always comes first and is released last; never take them the other way.

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "context/permissions/command_grant.hpp"
#include "context/permissions/permission_catalogue.hpp"
#include "context/permissions/scope_cache.hpp"

namespace kandrel::permissions {

using GrantList = std::vector<CommandGrant>;

struct PermissionAuthority {
    PermissionCatalogue manifests;  // carried, never consulted by the check
    TextMap<GrantList> allowed;     // by whole command string, case-sensitive
    TextMap<GrantList> denied;
    std::map<std::uint64_t, CommandScope> command_scopes;
    TextMap<CommandScope> global_scopes;  // by plugin key
    std::map<std::uint64_t, ScopeObjectCache> command_scope_cache;
    ScopeObjectCache global_scope_cache;
    // When set, the check also covers commands that are not plugin commands, local calls too.
    bool guard_app_commands = false;
};

// Decides one call for known labels (both locks already held):
//   - a `denied` entry of the command refuses the call when one of its grants admits the call
//     (match_command_grant, as for allowed grants), whatever `allowed` says;
//   - otherwise the copies of the command's `allowed` grants that admit the call, in grant
//     order; absent (refused) when there is no entry or no grant admits the call.
// The lookups do not allocate; only the returned copies do.
[[nodiscard]] std::optional<GrantList> select_command_grants(const PermissionAuthority& authority,
                                                             std::string_view command,
                                                             const CallOrigin& origin,
                                                             std::string_view webview_label,
                                                             std::string_view window_label);

// `with_window_label(callback)` must take the web view's window-reference lock, call
// `callback(std::string_view window_label)` once and release the lock. If it never calls the
// callback (the web view has no window any more), the call is refused.
template <typename WithWindowLabel>
concept WindowLabelReader = requires(WithWindowLabel&& reader, void (*callback)(std::string_view)) {
    std::forward<WithWindowLabel>(reader)(callback);
};

// Resolves a call of `command` from the web view labelled `webview_label`; the caller holds the
// authority lock (see Locking above). Absent means refused.
template <WindowLabelReader WithWindowLabel>
[[nodiscard]] std::optional<GrantList> resolve_command_access(const PermissionAuthority& authority,
                                                              std::string_view command,
                                                              const CallOrigin& origin,
                                                              std::string_view webview_label,
                                                              WithWindowLabel&& with_window_label) {
    std::optional<GrantList> result;
    std::forward<WithWindowLabel>(with_window_label)([&](std::string_view window_label) {
        result = select_command_grants(authority, command, origin, webview_label, window_label);
    });
    return result;
}

}  // namespace kandrel::permissions
