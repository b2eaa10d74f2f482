/*
 * Splits a command string into plugin and command names as views into `cmd`, so the parts are
 * valid only while that string lives.
 */
#include "src/ipc/command_split.hpp"

namespace kandrel::ipc {

CommandParts split_command(std::string_view cmd) noexcept {
    constexpr std::string_view kPrefix = "plugin:";
    if (!cmd.starts_with(kPrefix)) {
        return {false, {}, cmd};
    }
    const std::string_view rest = cmd.substr(kPrefix.size());
    const std::size_t bar = rest.find('|');
    if (bar == std::string_view::npos) {
        return {true, rest, {}};
    }
    const std::string_view after = rest.substr(bar + 1);
    return {true, rest.substr(0, bar), after.substr(0, after.find('|'))};
}

}  // namespace kandrel::ipc
