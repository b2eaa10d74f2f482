#include "src/page_scripts/initialization_scripts.hpp"

#include <array>

#include "context/app_context.hpp"
#include "src/page_scripts/format_text.hpp"
#include "src/page_scripts/ipc_names.hpp"
#include "src/page_scripts/placeholders.hpp"
#include "src/page_scripts/platform_values.hpp"
#include "src/page_scripts/script_texts.hpp"

namespace kandrel::page_scripts {
namespace {

std::string_view pattern_name(context::PageIsolationKind pattern) {
    switch (pattern) {
        case context::PageIsolationKind::brownfield:
            return "brownfield";
    }
    return "brownfield";  // the only kind there is
}

}  // namespace

std::string metadata_script(std::string_view window_label, std::string_view web_view_label) {
    const std::array labels{window_label, web_view_label};
    return format_with_literals(js::metadata, labels);
}

std::string pattern_script(context::PageIsolationKind pattern) {
    const std::array replacements{
        template_value("pattern", json::Value{{"pattern", pattern_name(pattern)}}),
    };
    return fill_template(js::pattern, replacements);
}

std::string ipc_script() {
    const std::array replacements{template_value("isolation_origin", "")};
    return fill_template(js::ipc, replacements);
}

std::string core_script(bool https_scheme) {
    const std::array replacements{
        template_value("os_name", kOsName),
        template_value("protocol_scheme", https_scheme ? "https" : "http"),
    };
    return fill_template(js::core, replacements);
}

std::string event_initialization_script() {
    const std::array names{ipc::kListenersFunction, ipc::kListenersObject};
    return format_with_literals(js::event_initialization, names);
}

std::string initialization_bundle(context::PageIsolationKind pattern, bool https_scheme,
                                  bool freeze_prototype) {
    const std::array replacements{
        raw_text("pattern_script", pattern_script(pattern)),
        raw_text("ipc_script", ipc_script()),
        raw_text("core_script", core_script(https_scheme)),
        raw_text("event_initialization_script", event_initialization_script()),
        raw_text("freeze_prototype",
                 freeze_prototype ? std::string{js::freeze_prototype} : std::string{}),
    };
    return fill_template(js::initialization_bundle, replacements);
}

}  // namespace kandrel::page_scripts
