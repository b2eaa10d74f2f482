#include "src/shell/command_args.hpp"

#include <utility>
#include <variant>

#include "support/json/value_ref.hpp"

namespace kandrel::shell {

std::string invalid_args_text(std::string_view key, std::string_view command,
                              std::string_view reason) {
    std::string text = "invalid args `";
    text += key;
    text += "` for command `";
    text += command;
    text += "`: ";
    text += reason;
    return text;
}

std::string missing_key_reason(std::string_view command, std::string_view key) {
    std::string text = "command ";
    text += command;
    text += " missing required key ";
    text += key;
    return text;
}

std::string bytes_payload_reason(std::string_view command, std::string_view key) {
    std::string text = "command ";
    text += command;
    text += " expected a value for key ";
    text += key;
    text += " but the IPC call used a bytes payload";
    return text;
}

std::string runtime_error_text(const WindowError& error) {
    return "runtime error: " + error.message;
}

std::string CommandArgs::error(std::string_view key, std::string_view reason) const {
    return invalid_args_text(key, command_, reason);
}

std::expected<std::optional<json::Value>, std::string> CommandArgs::find(
    std::string_view key) const {
    const auto* payload = std::get_if<json::Value>(&body_);
    if (payload == nullptr) {
        return std::unexpected(error(key, bytes_payload_reason(command_, key)));
    }
    if (!payload->is_object()) {
        return std::optional<json::Value>{};
    }
    const auto found = payload->find(key);
    if (found == payload->end()) {
        return std::optional<json::Value>{};
    }
    return std::optional<json::Value>{*found};
}

std::expected<std::string, std::string> CommandArgs::required_string(std::string_view key) const {
    auto value = find(key);
    if (!value) {
        return std::unexpected(std::move(value.error()));
    }
    if (!*value) {
        return std::unexpected(error(key, missing_key_reason(command_, key)));
    }
    auto text = json::ValueRef(**value).as_string();
    if (!text) {
        return std::unexpected(error(key, text.error().message()));
    }
    return std::string{*text};
}

template <typename T, typename Read>
std::expected<std::optional<T>, std::string> CommandArgs::optional_member(std::string_view key,
                                                                          Read read) const {
    auto value = find(key);
    if (!value) {
        return std::unexpected(std::move(value.error()));
    }
    if (!*value || (*value)->is_null()) {
        return std::optional<T>{};
    }
    auto read_value = read(json::ValueRef(**value));
    if (!read_value) {
        return std::unexpected(error(key, read_value.error().message()));
    }
    return std::optional<T>{T{*read_value}};
}

std::expected<std::optional<std::string>, std::string> CommandArgs::optional_string(
    std::string_view key) const {
    return optional_member<std::string>(key,
                                        [](json::ValueRef value) { return value.as_string(); });
}

std::expected<std::optional<std::uint32_t>, std::string> CommandArgs::optional_u32(
    std::string_view key) const {
    return optional_member<std::uint32_t>(
        key, [](json::ValueRef value) { return value.as_integer<std::uint32_t>(); });
}

}  // namespace kandrel::shell
