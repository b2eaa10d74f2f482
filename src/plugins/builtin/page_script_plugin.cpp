#include "src/plugins/builtin/page_script_plugin.hpp"

#include "src/page_scripts/plugin_scripts.hpp"

namespace kandrel::builtin_plugins {

std::unique_ptr<shell::Plugin> make_path_plugin() {
    return std::make_unique<PageScriptPlugin>(shell::PluginName::make("path").value(),
                                              page_scripts::path_plugin_script());
}

}  // namespace kandrel::builtin_plugins
