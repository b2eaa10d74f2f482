#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "context/app_configuration.hpp"
#include "context/embedded_asset_table.hpp"
#include "context/icon_image.hpp"
#include "context/package_identity.hpp"
#include "context/permissions/permission_authority.hpp"

namespace kandrel::context {

// How pages are isolated from the host; this system has one kind.
enum class PageIsolationKind { brownfield };

// The one record that describes the whole application. Built once at start-up and never
// changed afterwards.
struct AppContext {
    AppConfiguration configuration{};
    std::unique_ptr<Assets> asset_table{};
    std::optional<IconImage> default_window_icon{};
    std::optional<std::vector<std::uint8_t>> app_icon{};
    PackageIdentity package{};
    PageIsolationKind pattern{PageIsolationKind::brownfield};
    permissions::PermissionAuthority permissions{};
    std::optional<std::vector<std::string_view>> global_api_scripts{};  // fixed texts, in order
};

}  // namespace kandrel::context
