#include "src/ipc/protocol_response.hpp"

#include <string>
#include <utility>

#include "src/ipc/http_headers.hpp"
#include "src/page_scripts/ipc_names.hpp"
#include "support/json/write_json.hpp"

namespace kandrel::ipc {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

platform::HttpResponse answer(std::string_view content_type, std::string_view outcome,
                              std::vector<std::uint8_t> body) {
    platform::HttpResponse response;
    response.status = 200;
    response.headers.reserve(4);  // these two and the CORS pair: one allocation
    response.headers.push_back({"Content-Type", std::string(content_type)});
    response.headers.push_back({std::string(kResponseHeader), std::string(outcome)});
    response.body = std::move(body);
    add_cors_headers(response);
    return response;
}

// `Reply` is a const reply or one whose body is moved into the response.
template <class Reply>
platform::HttpResponse respond(Reply&& reply) {
    return std::visit(
        [](auto&& r) -> platform::HttpResponse {
            using R = std::remove_cvref_t<decltype(r)>;
            if constexpr (std::is_same_v<R, ReplyJson>) {
                return answer("application/json", "ok", bytes_of(r.json));
            } else if constexpr (std::is_same_v<R, ReplyBytes>) {
                return answer("application/octet-stream", "ok", std::forward<decltype(r)>(r).bytes);
            } else {
                return answer("application/json", "error", bytes_of(json::write_json(r.value)));
            }
        },
        std::forward<Reply>(reply));
}

}  // namespace

void add_cors_headers(platform::HttpResponse& response) {
    set_header(response.headers, "Access-Control-Allow-Origin", "*");
    set_header(response.headers, "Access-Control-Expose-Headers", kResponseHeader);
}

platform::HttpResponse make_protocol_response(const PageCallReply& reply) {
    return respond(reply);
}

platform::HttpResponse make_protocol_response(PageCallReply&& reply) {
    return respond(std::move(reply));
}

std::optional<platform::HttpResponse> method_reply(std::string_view method) {
    if (method == "OPTIONS") {
        platform::HttpResponse response;
        response.status = 200;
        response.headers.push_back({"Access-Control-Allow-Headers", "*"});
        add_cors_headers(response);
        return response;
    }
    if (method != "POST") {
        return failure_response(405, "only POST and OPTIONS are allowed");
    }
    return std::nullopt;
}

platform::HttpResponse failure_response(std::uint16_t status, std::string_view message) {
    platform::HttpResponse response;
    response.status = status;
    response.headers.reserve(3);  // this one and the CORS pair: one allocation
    response.headers.push_back({"Content-Type", "text/plain"});
    response.body = bytes_of(message);
    add_cors_headers(response);
    return response;
}

platform::HttpResponse missing_web_view_response() {
    return failure_response(500, "failed to acquire webview reference");
}

platform::HttpResponse parse_failure_response(std::string_view message) {
    return failure_response(500, message);
}

}  // namespace kandrel::ipc
