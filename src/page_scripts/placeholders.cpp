#include "src/page_scripts/placeholders.hpp"

#include "src/page_scripts/callback_script.hpp"
#include "support/json/write_json.hpp"

namespace kandrel::page_scripts {
namespace {

void replace_all(std::string& text, std::string_view marker, std::string_view replacement) {
    if (marker.empty()) {
        return;
    }
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, from)) {
        out.append(text, from, at - from);
        out += replacement;
        from = at + marker.size();
    }
    if (from == 0) {
        return;
    }
    out.append(text, from);
    text = std::move(out);
}

}  // namespace

Replacement template_value(std::string_view name, const json::Value& value) {
    // The same literal form as a large reply's JSON.parse in a callback script.
    return {"__TEMPLATE_" + std::string{name} + "__",
            ipc::json_parse_call(json::write_json(value))};
}

Replacement raw_text(std::string_view name, std::string text) {
    return {"__RAW_" + std::string{name} + "__", std::move(text)};
}

std::string fill_template(std::string_view text, std::span<const Replacement> replacements) {
    std::string filled{text};
    for (const Replacement& replacement : replacements) {
        replace_all(filled, replacement.marker, replacement.text);
    }
    return filled;
}

}  // namespace kandrel::page_scripts
