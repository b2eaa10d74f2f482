#pragma once

#include <string_view>

#include "context/app_context.hpp"
#include "context/embedded_asset_table.hpp"

namespace kandrel::context {

// Builds the application context from the built-in constants, taking the asset table over.
// A constant that fails to parse is a fatal error of the calling thread (fatal::panic), reported
// at the entry's call of the construction.
[[nodiscard]] AppContext build_app_context(EmbeddedAssetTable asset_table);

namespace detail {

// The texts the construction parses. The built-in ones always parse; tests pass others to
// follow the failure path.
struct ParsedTexts {
    std::string_view frontend_address;
    std::string_view version;
};

[[nodiscard]] AppContext build_app_context(EmbeddedAssetTable asset_table,
                                           const ParsedTexts& texts);

}  // namespace detail

}  // namespace kandrel::context
