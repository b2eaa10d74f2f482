#include "src/page_scripts/callback_script.hpp"

#include <algorithm>

#include "src/page_scripts/ipc_names.hpp"

namespace kandrel::ipc {
namespace {

constexpr std::string_view kParseOpen = "JSON.parse('";
constexpr std::string_view kParseClose = "')";

bool needs_escape(char c) noexcept {
    return c == '\\' || c == '\'';
}

}  // namespace

std::string run_callback_script(std::uint32_t callback, std::string_view value) {
    std::string script;
    script.reserve(kInternals.size() + value.size() + 32);
    script += kInternals;
    script += ".runCallback(";
    script += std::to_string(callback);
    script += ", ";
    script += value;
    script += ")";
    return script;
}

std::string byte_array_json(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size() * 4 + 2);
    out.push_back('[');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) {
            out.push_back(',');
        }
        out += std::to_string(bytes[i]);
    }
    out.push_back(']');
    return out;
}

std::string json_parse_call(std::string_view json) {
    std::string out;
    out.reserve(kParseOpen.size() + json.size() + kParseClose.size() + 16);
    out += kParseOpen;
    for (const char c : json) {
        if (needs_escape(c)) {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    out += kParseClose;
    return out;
}

CallbackValueForm callback_value_form(std::string_view json, std::size_t threshold,
                                      std::size_t call_limit) noexcept {
    if (json.size() <= threshold || !(json.front() == '{' || json.front() == '[')) {
        return CallbackValueForm::Literal;
    }
    const auto escapes =
        static_cast<std::size_t>(std::count_if(json.begin(), json.end(), needs_escape));
    const std::size_t call_length = kParseOpen.size() + json.size() + escapes + kParseClose.size();
    return call_length >= call_limit ? CallbackValueForm::Literal : CallbackValueForm::JsonParse;
}

std::string format_callback_script(std::uint32_t callback, std::string_view json) {
    if (callback_value_form(json) == CallbackValueForm::JsonParse) {
        return run_callback_script(callback, json_parse_call(json));
    }
    return run_callback_script(callback, json);
}

}  // namespace kandrel::ipc
