#include "src/shell/plugin_name.hpp"

namespace kandrel::shell {

bool is_reserved_plugin_name(std::string_view name) {
    return name == "core" || name == "corvel";
}

std::expected<PluginName, std::string> PluginName::make(std::string name) {
    if (is_reserved_plugin_name(name)) {
        return std::unexpected("the plugin name `" + name + "` is reserved by the shell");
    }
    return PluginName{std::move(name)};
}

}  // namespace kandrel::shell
