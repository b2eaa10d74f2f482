#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "support/json/value.hpp"

namespace kandrel::chromium {

// The browser's own record of which document each execution context belongs to, kept from
// the events of the web view's page sessions, so that a posted text is given the address of
// the document that posted it and never one the page claims.
//
// Contexts are keyed by their session (context ids are per target); frames by their id, which
// the browser keeps across sessions.
class FrameAddresses {
  public:
    // Feeds one event of `session`; events of other domains are ignored.
    void observe(std::string_view session, std::string_view method, const json::Value& params);
    // Forgets the contexts of a session that went away.
    void forget_session(std::string_view session);

    // The address of the document whose context posted; nothing when the context is unknown.
    [[nodiscard]] std::optional<std::string> document_address(std::string_view session,
                                                              std::int64_t context) const;

  private:
    struct Context {
        std::string frame_id;
        std::string origin;
    };
    std::map<std::pair<std::string, std::int64_t>, Context, std::less<>> contexts_;
    std::map<std::string, std::string, std::less<>> frame_urls_;
};

}  // namespace kandrel::chromium
