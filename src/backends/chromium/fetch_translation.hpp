#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "src/platform/web_view.hpp"
#include "support/json/value.hpp"

namespace kandrel::chromium {

// One request the browser paused for us (Fetch.requestPaused), as the host receives it.
struct PausedRequest {
    std::string request_id;
    platform::HttpRequest request;
    // The browser said there is a body but did not send it with the event (too large for it).
    bool body_missing{false};
    // The request's identifier in the Network domain, to ask for such a body.
    std::string network_id;
};

// Reads the event's parameters; nothing when they are not a paused request. The body comes
// from postDataEntries (exact bytes) or else postData; headers keep the browser's order.
[[nodiscard]] std::optional<PausedRequest> read_paused_request(const json::Value& params);

// The parameters of Fetch.fulfillRequest that answer `request_id` with `response`.
[[nodiscard]] json::Value fulfill_parameters(std::string_view request_id,
                                             const platform::HttpResponse& response);

}  // namespace kandrel::chromium
