/*
 * Gathers the application's configuration in one aggregate: identity texts, some of them optional,
 * and the app, build, packaging and plugin settings, each default-constructed unless it is filled
 * in.
 */
#pragma once

#include <optional>
#include <string>

#include "context/app_settings.hpp"
#include "context/build_settings.hpp"
#include "context/bundle_settings.hpp"
#include "context/plugin_settings.hpp"

namespace kandrel::context {

struct AppConfiguration {
    std::optional<std::string> schema{};
    std::optional<std::string> product_name{};
    std::optional<std::string> executable_name{};  // its own copy of the product name
    std::optional<std::string> version{};
    std::string identifier{};
    AppSettings app{};
    BuildSettings build{};
    BundleSettings bundle{};
    PluginSettings plugins{};
};

}  // namespace kandrel::context
