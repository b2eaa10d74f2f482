#pragma once
// The permission catalogue: for every plugin key, the permissions that exist for its commands and
// its default group. It is carried by the permission authority and never consulted when a call is
// judged; membership of a group grants nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kandrel::permissions {

// Platforms a permission may be limited to (a plain value list; unused by the built-in data).
enum class TargetPlatform : std::uint8_t { Linux, MacOs, Windows, Android, Ios };

// One permission: "allow-<command>" admits its command, "deny-<command>" refuses it.
struct PermissionEntry {
    std::string identifier;  // equal to the key the entry is stored under
    std::optional<std::string> description;
    std::vector<std::string> allow_commands;
    std::vector<std::string> deny_commands;
    std::optional<std::vector<nlohmann::json>> scope_allow;
    std::optional<std::vector<nlohmann::json>> scope_deny;
    std::optional<std::vector<TargetPlatform>> platforms;
    std::optional<std::uint64_t> version;  // never 0 when present
};

// A named list of permission identifiers, in the order given.
struct PermissionGroup {
    std::string identifier;
    std::string description;  // always present, possibly empty
    std::vector<std::string> members;
};

// Maps keyed by text compare byte by byte (std::string's order: bytes as unsigned char, a text
// before its extensions); std::less<> lets them be searched by std::string_view.
template <typename Value>
using TextMap = std::map<std::string, Value, std::less<>>;

struct PermissionManifest {
    std::optional<PermissionGroup> default_group;
    TextMap<PermissionEntry> permissions;  // by identifier
    TextMap<PermissionGroup> groups;       // named groups besides the default one
    std::optional<nlohmann::json> global_scope_schema;
};

// Plugin key ("core", "core:<area>", "window-state") to its manifest.
using PermissionCatalogue = TextMap<PermissionManifest>;

// The built-in catalogue: 11 plugin keys, 166 commands, 332 permissions (an "allow-" and a
// "deny-" entry for every command, "_" written as "-"), and a default group "default" in each.
[[nodiscard]] PermissionCatalogue build_permission_catalogue();

}  // namespace kandrel::permissions
