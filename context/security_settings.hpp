#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kandrel::context {

// A content security policy: one text, or directive name to its sources.
using ContentSecurityPolicy =
    std::variant<std::string, std::map<std::string, std::vector<std::string>>>;

// Paths a scope admits, or admits and refuses.
struct AllowDenyPaths {
    std::vector<std::string> allow;
    std::vector<std::string> deny;
};

struct AssetScope {
    std::variant<std::vector<std::string>, AllowDenyPaths> paths{std::vector<std::string>{}};
    bool literal_leading_dot{false};
};

// How pages are isolated from the host: not at all, or through an isolation frame whose
// content lives in a folder.
struct Brownfield {};
struct IsolationFolder {
    std::string folder;
};
using PageIsolationSetting = std::variant<Brownfield, IsolationFolder>;

// Extra response headers for the app's own content.
struct ResponseHeaders {
    std::map<std::string, std::string> values;
};

struct SecuritySettings {
    std::optional<ContentSecurityPolicy> policy;
    std::optional<ContentSecurityPolicy> development_policy;
    std::variant<bool, std::vector<std::string>> keep_policy_unmodified{false};
    AssetScope asset_scope;
    PageIsolationSetting pattern{Brownfield{}};
    std::vector<std::string> permission_sets;
    std::optional<ResponseHeaders> headers;
    bool freeze_prototype{false};
};

}  // namespace kandrel::context
