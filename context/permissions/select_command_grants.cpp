#include <algorithm>

#include "context/permissions/permission_authority.hpp"

namespace kandrel::permissions {

std::optional<GrantList> select_command_grants(const PermissionAuthority& authority,
                                               std::string_view command, const CallOrigin& origin,
                                               std::string_view webview_label,
                                               std::string_view window_label) {
    const auto admits = [&](const CommandGrant& grant) {
        return match_command_grant(grant, origin, webview_label, window_label);
    };
    if (const auto deny = authority.denied.find(command); deny != authority.denied.end()) {
        if (std::ranges::any_of(deny->second, admits)) {
            return std::nullopt;
        }
    }
    const auto allow = authority.allowed.find(command);
    if (allow == authority.allowed.end()) {
        return std::nullopt;
    }
    std::optional<GrantList> selected;
    for (const CommandGrant& grant : allow->second) {
        if (admits(grant)) {
            if (!selected) {
                selected.emplace().reserve(allow->second.size());
            }
            selected->push_back(grant);
        }
    }
    return selected;
}

}  // namespace kandrel::permissions
