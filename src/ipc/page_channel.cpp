#include "src/ipc/page_channel.hpp"

#include <utility>

#include "src/ipc/channel_scripts.hpp"
#include "src/ipc/decimal_u32.hpp"
#include "src/page_scripts/callback_script.hpp"
#include "support/json/write_json.hpp"

namespace kandrel::ipc {
namespace {

std::string message_value(std::string_view message, std::uint32_t index) {
    return "{ message: " + std::string(message) + ", index: " + std::to_string(index) + " }";
}

}  // namespace

std::expected<std::uint32_t, std::string> parse_channel_argument(const json::Value& argument) {
    if (!argument.is_string()) {
        return std::unexpected("invalid channel value `" + json::write_json(argument) +
                               "`, expected a string in the `" + std::string(kChannelPrefix) +
                               "ID` format");
    }
    const std::string_view text = argument.get_ref<const std::string&>();
    if (!text.starts_with(kChannelPrefix)) {
        return std::unexpected(std::string("invalid channel string"));
    }
    const auto callback = parse_decimal_u32(text.substr(kChannelPrefix.size()));
    if (!callback) {
        return std::unexpected(std::string("invalid channel ID"));
    }
    return *callback;
}

std::string PageChannel::send_script(ChannelBody body, ChannelDataStore& store) {
    const std::uint32_t index = next_index_.fetch_add(1, std::memory_order_relaxed);
    if (is_inline_channel_body(body)) {
        return run_callback_script(callback_, message_value(inline_body_expression(body), index));
    }
    const std::uint32_t id = store.store(std::move(body));
    return fetch_script(id, run_callback_script(callback_, message_value("response", index)));
}

std::optional<std::string> PageChannel::end_script() {
    if (ended_.exchange(true)) {
        return std::nullopt;
    }
    const std::uint32_t sent = next_index_.load();
    return run_callback_script(callback_, "{ end: true, index: " + std::to_string(sent) + " }");
}

}  // namespace kandrel::ipc
