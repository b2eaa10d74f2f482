#pragma once
// The handler of the application's own content addresses (corvel.localhost).

#include "src/platform/web_view.hpp"
#include "src/shell/app_handle.hpp"

namespace kandrel::bridge {

// Answers every request at once from the application's asset table (ipc::app_content_response).
[[nodiscard]] platform::CustomSchemeHandler make_app_content_handler(shell::AppHandle app);

}  // namespace kandrel::bridge
