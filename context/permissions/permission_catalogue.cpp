#include "context/permissions/permission_catalogue.hpp"

#include <algorithm>
#include <string_view>

#include "context/permissions/catalogue_data.hpp"

namespace kandrel::permissions {
namespace {

constexpr bool commands_in_byte_order() {
    return std::ranges::all_of(detail::kPluginCommandLists, [](const auto& list) {
        return std::ranges::is_sorted(list.commands) &&
               std::ranges::adjacent_find(list.commands) == list.commands.end();
    });
}
static_assert(commands_in_byte_order(), "command lists must be sorted and free of repeats");

constexpr std::size_t command_count() {
    std::size_t count = 0;
    for (const auto& list : detail::kPluginCommandLists) {
        count += list.commands.size();
    }
    return count;
}
static_assert(command_count() == 166);

// "allow-" or "deny-" followed by the command with every "_" written as "-".
std::string permission_identifier(std::string_view prefix, std::string_view command) {
    std::string identifier;
    identifier.reserve(prefix.size() + command.size());
    identifier += prefix;
    for (const char c : command) {
        identifier += c == '_' ? '-' : c;
    }
    return identifier;
}

PermissionEntry make_entry(std::string identifier, std::string_view command, bool allow) {
    PermissionEntry entry;
    entry.identifier = std::move(identifier);
    (allow ? entry.allow_commands : entry.deny_commands).emplace_back(command);
    return entry;
}

PermissionManifest make_manifest(const detail::PluginCommandList& list) {
    PermissionManifest manifest;
    manifest.default_group = PermissionGroup{
        .identifier = "default",
        .description = {},
        .members = {list.default_members.begin(), list.default_members.end()},
    };
    for (const bool allow : {true, false}) {
        for (const std::string_view command : list.commands) {
            std::string identifier = permission_identifier(allow ? "allow-" : "deny-", command);
            std::string key = identifier;
            manifest.permissions.insert_or_assign(
                std::move(key), make_entry(std::move(identifier), command, allow));
        }
    }
    return manifest;
}

}  // namespace

PermissionCatalogue build_permission_catalogue() {
    PermissionCatalogue catalogue;
    for (const auto& list : detail::kPluginCommandLists) {
        catalogue.insert_or_assign(std::string(list.key), make_manifest(list));
    }
    return catalogue;
}

}  // namespace kandrel::permissions
