#include "context/permissions/build_permission_authority.hpp"

#include <utility>

namespace kandrel::permissions {
namespace {

bool is_host_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool is_dotted_name(std::string_view host) {
    std::size_t label_start = 0;
    for (std::size_t i = 0; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == '.') {
            if (i == label_start) {
                return false;  // empty label
            }
            label_start = i + 1;
        } else if (!is_host_char(host[i])) {
            return false;
        }
    }
    return true;
}

std::expected<CommandGrant, std::string> make_grant(GrantOrigin origin) {
    auto window_pattern = wildcard::compile_label_pattern(kMainWindowLabel);
    if (!window_pattern) {
        return std::unexpected(std::move(window_pattern.error()));
    }
    CommandGrant grant{.origin = std::move(origin),
                       .window_patterns = {},
                       .webview_patterns = {},
                       .scope_id = std::nullopt};
    grant.window_patterns.push_back(std::move(*window_pattern));
    return grant;
}

std::expected<CommandGrant, std::string> make_remote_grant(const std::string& pattern_text) {
    auto pattern = compile_remote_origin_pattern(pattern_text);
    if (!pattern) {
        return std::unexpected(std::move(pattern.error().message));
    }
    return make_grant(RemoteOrigin{std::move(*pattern)});
}

// Built in order: local, the site, the apex; the first failure stops the construction.
std::expected<GrantList, std::string> make_grants(const std::string& site,
                                                  const std::string& apex) {
    auto local = make_grant(LocalOrigin{});
    if (!local) {
        return std::unexpected(std::move(local.error()));
    }
    auto on_site = make_remote_grant(site);
    if (!on_site) {
        return std::unexpected(std::move(on_site.error()));
    }
    auto on_apex = make_remote_grant(apex);
    if (!on_apex) {
        return std::unexpected(std::move(on_apex.error()));
    }
    GrantList grants;
    grants.reserve(3);
    grants.push_back(std::move(*local));
    grants.push_back(std::move(*on_site));
    grants.push_back(std::move(*on_apex));
    return grants;
}

}  // namespace

std::expected<std::string_view, std::string> apex_host(std::string_view host) {
    const std::size_t dot = host.find('.');
    if (!is_dotted_name(host) || dot == std::string_view::npos) {
        return std::unexpected("invalid frontend host `" + std::string(host) +
                               "`: expected a domain name with at least two labels");
    }
    return host.substr(dot + 1);
}

std::expected<PermissionAuthority, std::string> build_permission_authority(
    std::string_view frontend_host) {
    const auto apex = apex_host(frontend_host);
    if (!apex) {
        return std::unexpected(apex.error());
    }
    const std::string site_pattern = "https://" + std::string(frontend_host);
    const std::string apex_pattern = "https://" + std::string(*apex);

    PermissionAuthority authority;
    authority.manifests = build_permission_catalogue();
    for (const std::string_view command : kGrantedWindowCommands) {
        std::string key(command);
        auto grants = make_grants(site_pattern, apex_pattern);
        if (!grants) {
            return std::unexpected(std::move(grants.error()));
        }
        authority.allowed.insert_or_assign(std::move(key), std::move(*grants));
    }
    return authority;
}

}  // namespace kandrel::permissions
