#include "src/ipc/protocol_request.hpp"

#include <optional>
#include <string_view>

#include "src/ipc/decimal_u32.hpp"
#include "src/ipc/http_headers.hpp"
#include "src/ipc/json_payload.hpp"
#include "src/ipc/media_type.hpp"
#include "src/ipc/request_path.hpp"
#include "src/page_scripts/ipc_names.hpp"

namespace kandrel::ipc {
namespace {

// The messages of one header that must be present and readable as text.
struct HeaderTexts {
    std::string_view name;
    std::string_view missing;
    std::string_view not_text;
};

std::expected<std::string_view, std::string> text_header(const platform::HttpRequest& request,
                                                         const HeaderTexts& texts) {
    const platform::HttpHeader* header = find_header(request.headers, texts.name);
    if (header == nullptr) {
        return std::unexpected(std::string(texts.missing));
    }
    if (!is_visible_header_value(header->value)) {
        return std::unexpected(std::string(texts.not_text));
    }
    return std::string_view(header->value);
}

std::expected<std::uint32_t, std::string> number_header(const platform::HttpRequest& request,
                                                        const HeaderTexts& texts,
                                                        std::string_view not_number) {
    auto text = text_header(request, texts);
    if (!text) {
        return std::unexpected(std::move(text.error()));
    }
    const auto number = parse_decimal_u32(*text);
    if (!number) {
        return std::unexpected(std::string(not_number));
    }
    return *number;
}

// A missing or unreadable Content-Type counts as bytes.
std::expected<MediaType, std::string> content_type(const platform::HttpRequest& request) {
    const platform::HttpHeader* header = find_header(request.headers, "Content-Type");
    if (header == nullptr || !is_visible_header_value(header->value)) {
        return MediaType{"application", "octet-stream", {}};
    }
    auto parsed = parse_media_type(header->value);
    if (!parsed) {
        return std::unexpected(std::string("unknown content type"));
    }
    return std::move(*parsed);
}

// `Bytes` is the request's body vector, const or to be moved from.
template <class Bytes>
std::expected<CallBody, std::string> read_body(const MediaType& type, Bytes&& body) {
    if (is_media_type(type, "application", "octet-stream")) {
        return CallBody(std::in_place_type<std::vector<std::uint8_t>>, std::forward<Bytes>(body));
    }
    if (is_media_type(type, "application", "json")) {
        if (body.empty()) {
            return CallBody(std::in_place_type<json::Value>, json::Value::object());
        }
        const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
        auto value = read_json_payload(text);
        if (!value) {
            return std::unexpected(value.error().message());
        }
        return CallBody(std::in_place_type<json::Value>, std::move(*value));
    }
    return std::unexpected("content type " + serialize_media_type(type) + " is not implemented");
}

// `Request` is a const request, or one whose body and headers are moved into the call.
template <class Request>
std::expected<PageCall, std::string> parse_request(Request&& request) {
    PageCall call;
    call.cmd = command_from_request_address(request.url);

    auto type = content_type(request);
    if (!type) {
        return std::unexpected(std::move(type.error()));
    }

    auto key = text_header(request, {kInvokeKeyHeader, "missing Corvel-Invoke-Key header",
                                     "Corvel invoke key header value must be a string"});
    if (!key) {
        return std::unexpected(std::move(key.error()));
    }
    call.invoke_key = *key;

    auto origin = text_header(
        request, {"Origin", "missing Origin header", "Origin header value must be a string"});
    if (!origin) {
        return std::unexpected(std::move(origin.error()));
    }
    auto origin_url = url::parse(*origin);
    if (!origin_url) {
        return std::unexpected(std::string("Origin header is not a valid URL"));
    }
    call.url = std::move(*origin_url);

    auto callback = number_header(request,
                                  {kCallbackHeader, "missing Corvel-Callback header",
                                   "Corvel callback header value must be a string"},
                                  "Corvel callback header value must be a numeric string");
    if (!callback) {
        return std::unexpected(std::move(callback.error()));
    }
    call.callback = *callback;

    auto error = number_header(
        request,
        {kErrorHeader, "missing Corvel-Error header", "Corvel error header value must be a string"},
        "Corvel error header value must be a numeric string");
    if (!error) {
        return std::unexpected(std::move(error.error()));
    }
    call.error = *error;

    auto body = read_body(*type, std::forward<Request>(request).body);
    if (!body) {
        return std::unexpected(std::move(body.error()));
    }
    call.body = std::move(*body);

    call.headers = std::forward<Request>(request).headers;
    return call;
}

}  // namespace

std::expected<PageCall, std::string> parse_protocol_request(const platform::HttpRequest& request) {
    return parse_request(request);
}

std::expected<PageCall, std::string> parse_protocol_request(platform::HttpRequest&& request) {
    return parse_request(std::move(request));
}

}  // namespace kandrel::ipc
