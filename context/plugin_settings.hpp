#pragma once

#include <functional>
#include <map>
#include <string>

#include "support/json/value.hpp"

namespace kandrel::context {

// Each plugin's own settings by plugin name.
struct PluginSettings {
    std::map<std::string, json::Value, std::less<>> values;
};

}  // namespace kandrel::context
