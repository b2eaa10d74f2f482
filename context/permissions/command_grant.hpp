#pragma once
// Resolved grants of a command and the test of one grant against one call.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "context/permissions/remote_origin_pattern.hpp"
#include "support/url/url.hpp"
#include "support/wildcard/label_pattern.hpp"

namespace kandrel::permissions {

using wildcard::LabelPattern;

// Admits calls from the application's own content.
struct LocalOrigin {};
// Admits remote calls whose page address the pattern accepts.
struct RemoteOrigin {
    RemoteOriginPattern pattern;
};
using GrantOrigin = std::variant<LocalOrigin, RemoteOrigin>;

// One resolved grant. Copies share the compiled URL pattern.
struct CommandGrant {
    GrantOrigin origin;
    std::vector<LabelPattern> window_patterns;
    std::vector<LabelPattern> webview_patterns;
    std::optional<std::uint64_t> scope_id;  // key into the authority's command scopes
};

// Where a call comes from, as the page-call handler classifies it.
struct LocalCall {};
struct RemoteCall {
    std::reference_wrapper<const url::Url> page;  // the calling page's parsed address
};
using CallOrigin = std::variant<LocalCall, RemoteCall>;

// True when the grant admits the call: its origin first (a local grant only local calls, a remote
// grant only remote calls whose page its pattern accepts), then a web view pattern matching the
// web view label, or else a window pattern matching the window label. A grant with no pattern
// of either kind admits nothing.
[[nodiscard]] bool match_command_grant(const CommandGrant& grant, const CallOrigin& origin,
                                       std::string_view webview_label,
                                       std::string_view window_label);

}  // namespace kandrel::permissions
