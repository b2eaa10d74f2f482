#pragma once
// The reply hook of the custom-scheme road.

#include "src/platform/web_view.hpp"
#include "src/shell/reply_hook.hpp"

namespace kandrel::bridge {

// A hook that answers with status 200 and "Corvel-Response" "ok" or "error", the CORS headers
// set, through `responder`. Dropped unanswered, it leaves the request to the web-view layer.
[[nodiscard]] shell::ReplyHook reply_over_protocol(platform::Responder responder);

}  // namespace kandrel::bridge
