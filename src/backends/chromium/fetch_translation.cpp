/*
 * Translates between the browser's Fetch domain and the host's HTTP types. read_paused_request
 * turns a Fetch.requestPaused event into a PausedRequest, and fulfill_parameters turns the host's
 * response into the command that answers it.
 */
#include "src/backends/chromium/fetch_translation.hpp"

#include "src/backends/chromium/base64.hpp"
#include "src/backends/chromium/json_members.hpp"

namespace kandrel::chromium {

// Without a requestId or a request object the event is rejected; any other missing member just
// stays empty.
std::optional<PausedRequest> read_paused_request(const json::Value& params) {
    PausedRequest paused;
    paused.request_id = string_member(params, "requestId");
    const json::Value* request = object_member(params, "request");
    if (paused.request_id.empty() || request == nullptr) {
        return std::nullopt;
    }
    paused.network_id = string_member(params, "networkId");
    paused.request.method = string_member(*request, "method");
    paused.request.url = string_member(*request, "url");
    if (const json::Value* headers = object_member(*request, "headers")) {
        // Header values that are not strings are skipped.
        for (const auto& [name, value] : headers->get_ref<const json::Value::object_t&>()) {
            if (value.is_string()) {
                paused.request.headers.push_back({name, value.get<std::string>()});
            }
        }
    }
    // The entries count as the body only when every one of them decodes. A single failure discards
    // what was already decoded and falls back to postData. An empty array gives an empty body.
    bool have_body = false;
    if (const json::Value* entries = member(*request, "postDataEntries");
        entries != nullptr && entries->is_array()) {
        have_body = true;
        for (const json::Value& entry : *entries) {
            const std::string bytes = entry.is_object() ? string_member(entry, "bytes") : "";
            if (!base64_decode_append(bytes, paused.request.body)) {
                have_body = false;
                paused.request.body.clear();
                break;
            }
        }
    }
    if (!have_body) {
        if (const json::Value* text = member(*request, "postData");
            text != nullptr && text->is_string()) {
            const std::string& data = text->get_ref<const std::string&>();
            paused.request.body.assign(data.begin(), data.end());
            have_body = true;
        }
    }
    // Set only when neither form gave a body and hasPostData is true; an absent flag counts as
    // false.
    if (!have_body) {
        paused.body_missing = bool_member(*request, "hasPostData").value_or(false);
    }
    return paused;
}

json::Value fulfill_parameters(std::string_view request_id,
                               const platform::HttpResponse& response) {
    json::Value headers = json::Value::array();
    for (const platform::HttpHeader& header : response.headers) {
        headers.push_back({{"name", header.name}, {"value", header.value}});
    }
    // The body always goes base64-encoded, and the headers as a name/value list in the response's
    // order.
    return {{"requestId", request_id},
            {"responseCode", response.status},
            {"responseHeaders", std::move(headers)},
            {"body", base64_encode(response.body)}};
}

}  // namespace kandrel::chromium
