#pragma once
// Whether a page call comes from the application's own content or from elsewhere.

#include <string>
#include <vector>

#include "support/url/url.hpp"

namespace kandrel::ipc {

enum class OriginClass { Local, Remote };

// Local when the page's address is
// - http or https on the host corvel.localhost, any port;
// - of the same scheme, host and port as the frontend address (or, without one, as
//   "<http or https>://corvel.localhost"); a parsed Url already leaves out a default port;
// - http or https on "<name>.localhost" with <name> one of `app_schemes`.
// Remote otherwise. `app_schemes` is the registry of application schemes, read under its lock
// by the caller.
[[nodiscard]] OriginClass classify_origin(const url::Url& page, const url::Url* frontend,
                                          const std::vector<std::string>& app_schemes);

}  // namespace kandrel::ipc
