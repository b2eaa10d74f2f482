/*
 * Reads the automation environment variable and turns the mode on only for the exact value "true".
 */
#include "src/webview/automation_mode.hpp"

namespace kandrel::webview {

bool is_automation_on(const std::optional<std::string>& value) {
    // An unset variable compares unequal to "true", so it means off.
    return value == "true";
}

bool automation_mode(platform::Services& services) {
    return is_automation_on(services.environment_variable(automation_variable));
}

}  // namespace kandrel::webview
