#include "context/permissions/permission_check.hpp"

namespace kandrel::permissions {

bool is_check_applicable(std::string_view command, const CallOrigin& origin,
                         bool guard_app_commands) noexcept {
    return command.starts_with("plugin:") || std::holds_alternative<RemoteCall>(origin) ||
           guard_app_commands;
}

bool is_refused_by_check(std::string_view command, const CallOrigin& origin,
                         bool guard_app_commands, bool admitted) noexcept {
    return !admitted && command != kChannelFetchCommand &&
           is_check_applicable(command, origin, guard_app_commands);
}

std::string not_allowed_message(std::string_view command) {
    std::string message = "Command ";
    message += command;
    message += " not allowed by ACL";
    return message;
}

}  // namespace kandrel::permissions
