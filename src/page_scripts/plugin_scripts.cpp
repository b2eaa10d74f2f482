#include "src/page_scripts/plugin_scripts.hpp"

#include <array>

#include "src/page_scripts/format_text.hpp"
#include "src/page_scripts/ipc_names.hpp"
#include "src/page_scripts/placeholders.hpp"
#include "src/page_scripts/platform_values.hpp"
#include "src/page_scripts/script_texts.hpp"

namespace kandrel::page_scripts {

std::string path_plugin_script() {
    const std::array replacements{
        template_value("sep", kPathSeparator),
        template_value("delimiter", kPathDelimiter),
    };
    return fill_template(js::path_plugin, replacements);
}

std::string event_plugin_script() {
    const std::array<std::string_view, 1> table{ipc::kListenersObject};
    const std::array replacements{
        raw_text("unregister_listener_function",
                 format_with_literals(js::unregister_listener, table)),
    };
    return fill_template(js::event_plugin, replacements);
}

std::string drag_region_script() {
    const std::array replacements{template_value("os_name", kOsName)};
    return fill_template(js::drag_region, replacements);
}

std::string wrap_plugin_script(std::string_view script) {
    std::string wrapped = "(function () { ";
    wrapped += script;
    wrapped += " })();";
    return wrapped;
}

}  // namespace kandrel::page_scripts
