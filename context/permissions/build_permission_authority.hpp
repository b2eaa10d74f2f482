#pragma once
// The built-in permission authority: the catalogue and the six window commands that the page may
// call, each granted to the window "main" for local calls and for pages of the maker's site.

#include <array>
#include <expected>
#include <string>
#include <string_view>

#include "context/permissions/permission_authority.hpp"

namespace kandrel::permissions {

// The granted commands, in map order.
inline constexpr std::array<std::string_view, 6> kGrantedWindowCommands{
    "plugin:window|close",    "plugin:window|hide",           "plugin:window|is_maximized",
    "plugin:window|minimize", "plugin:window|start_dragging", "plugin:window|toggle_maximize",
};

// The one window label of every built-in grant.
inline constexpr std::string_view kMainWindowLabel = "main";

// The host without its first label ("app.example.com" gives "example.com"). Refuses a host that
// is not a dotted name of ASCII letters, digits and "-" with at least two labels.
[[nodiscard]] std::expected<std::string_view, std::string> apex_host(std::string_view host);

// Each granted command gets three grants, in this order: local calls; "https://<host>"; and
// "https://<apex host>". Every grant has the window pattern "main", no web view pattern and no
// scope. `denied` and the scopes are empty and guard_app_commands is false. The error is the
// text of the first pattern or host that is refused.
[[nodiscard]] std::expected<PermissionAuthority, std::string> build_permission_authority(
    std::string_view frontend_host);

}  // namespace kandrel::permissions
