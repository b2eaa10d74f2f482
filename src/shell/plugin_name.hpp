#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace kandrel::shell {

// The name of a plugin, checked against the names the shell keeps for itself.
class PluginName {
  public:
    // Fails for the reserved names "core" and "corvel".
    [[nodiscard]] static std::expected<PluginName, std::string> make(std::string name);

    [[nodiscard]] const std::string& text() const { return text_; }

  private:
    explicit PluginName(std::string text) : text_{std::move(text)} {}

    std::string text_;
};

[[nodiscard]] bool is_reserved_plugin_name(std::string_view name);

}  // namespace kandrel::shell
