#include "context/permissions/command_grant.hpp"

#include <algorithm>

namespace kandrel::permissions {
namespace {

bool origin_admits(const GrantOrigin& grant, const CallOrigin& call) {
    if (std::holds_alternative<LocalOrigin>(grant)) {
        return std::holds_alternative<LocalCall>(call);
    }
    const auto* remote = std::get_if<RemoteCall>(&call);
    return remote != nullptr &&
           test_remote_origin(std::get<RemoteOrigin>(grant).pattern, remote->page.get());
}

bool any_matches(const std::vector<LabelPattern>& patterns, std::string_view label) noexcept {
    return std::ranges::any_of(patterns, [label](const LabelPattern& pattern) {
        return wildcard::label_matches(pattern, label);
    });
}

}  // namespace

bool match_command_grant(const CommandGrant& grant, const CallOrigin& origin,
                         std::string_view webview_label, std::string_view window_label) {
    if (!origin_admits(grant.origin, origin)) {
        return false;
    }
    return any_matches(grant.webview_patterns, webview_label) ||
           any_matches(grant.window_patterns, window_label);
}

}  // namespace kandrel::permissions
