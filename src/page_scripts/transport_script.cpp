#include "src/page_scripts/transport_script.hpp"

#include <array>

#include "src/page_scripts/ipc_names.hpp"
#include "src/page_scripts/placeholders.hpp"
#include "src/page_scripts/platform_values.hpp"
#include "src/page_scripts/script_texts.hpp"

namespace kandrel::page_scripts {

std::string fill_transport_script(std::string_view invoke_key) {
    return fill_transport_template(js::invoke_transport, js::process_ipc_message, invoke_key);
}

std::string fill_transport_template(std::string_view template_text, std::string_view encoder,
                                    std::string_view invoke_key) {
    const std::array replacements{
        raw_text("process_ipc_message_fn", std::string{encoder}),
        template_value("os_name", kOsName),
        template_value("fetch_channel_data_command", ipc::kChannelFetchCommand),
        template_value("invoke_key", invoke_key),
    };
    return fill_template(template_text, replacements);
}

}  // namespace kandrel::page_scripts
