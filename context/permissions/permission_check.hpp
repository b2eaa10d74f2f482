#pragma once
// The permission gate of a page call, applied to the result of resolve_command_access.

#include <optional>
#include <string>
#include <string_view>

#include "context/permissions/command_grant.hpp"

namespace kandrel::permissions {

// The channel data fetch, which the gate never refuses.
inline constexpr std::string_view kChannelFetchCommand = "plugin:__CORVEL_CHANNEL__|fetch";

// The gate covers every plugin command ("plugin:..."), and any other command when the call is
// remote or guard_app_commands is set.
[[nodiscard]] bool is_check_applicable(std::string_view command, const CallOrigin& origin,
                                       bool guard_app_commands) noexcept;

// True when the gate refuses the call: it applies, the command is not the channel fetch, and no
// grant admitted the call (`admitted` is the result of resolve_command_access).
[[nodiscard]] bool is_refused_by_check(std::string_view command, const CallOrigin& origin,
                                       bool guard_app_commands, bool admitted) noexcept;

// "Command <command> not allowed by ACL".
[[nodiscard]] std::string not_allowed_message(std::string_view command);

}  // namespace kandrel::permissions
