#pragma once
// Names that the host and the page scripts share on the page-call bridge.

#include <string_view>

#include "context/permissions/permission_check.hpp"

namespace kandrel::ipc {

inline constexpr std::string_view kCallbackHeader = "Corvel-Callback";
inline constexpr std::string_view kErrorHeader = "Corvel-Error";
inline constexpr std::string_view kInvokeKeyHeader = "Corvel-Invoke-Key";
inline constexpr std::string_view kResponseHeader = "Corvel-Response";
inline constexpr std::string_view kChannelIdHeader = "Corvel-Channel-Id";

// The message-form member that carries the key.
inline constexpr std::string_view kInvokeKeyMember = "__CORVEL_INVOKE_KEY__";

// The channel data fetch; the permission gate never refuses it.
inline constexpr std::string_view kChannelPlugin = "__CORVEL_CHANNEL__";
using permissions::kChannelFetchCommand;

// The page-side object that the host's scripts call into.
inline constexpr std::string_view kInternals = "window.__CORVEL_INTERNALS__";

// Page globals shared with the page's event dispatcher.
inline constexpr std::string_view kListenersObject = "__internal_unstable_listeners_object_id__";
inline constexpr std::string_view kListenersFunction =
    "__internal_unstable_listeners_function_id__";

}  // namespace kandrel::ipc
