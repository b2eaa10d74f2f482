#include "src/ipc/channel_fetch.hpp"

#include "src/ipc/decimal_u32.hpp"
#include "src/ipc/http_headers.hpp"
#include "src/page_scripts/ipc_names.hpp"

namespace kandrel::ipc {

std::optional<PageCallReply> fetch_channel_data(std::string_view command_name,
                                                std::span<const platform::HttpHeader> headers,
                                                ChannelDataStore& store) {
    if (command_name != "fetch") {
        return std::nullopt;
    }
    const platform::HttpHeader* header = find_header(headers, kChannelIdHeader);
    std::optional<std::uint32_t> id;
    if (header != nullptr && is_visible_header_value(header->value)) {
        id = parse_decimal_u32(header->value);
    }
    if (!id) {
        return reply_error("missing channel id header");
    }
    auto body = store.take(*id);
    if (!body) {
        return reply_error("data not found");
    }
    return std::visit([](auto&& b) -> PageCallReply { return std::move(b); }, std::move(*body));
}

}  // namespace kandrel::ipc
