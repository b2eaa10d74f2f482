#pragma once
// Built-in plugins that only carry a page script: their commands are never dispatched to them
// (the permission gate refuses them first), and they handle none.

#include <memory>
#include <optional>
#include <string>

#include "src/shell/plugin.hpp"

namespace kandrel::builtin_plugins {

class PageScriptPlugin final : public shell::Plugin {
  public:
    PageScriptPlugin(shell::PluginName name, std::string script)
        : Plugin{std::move(name)}, script_{std::move(script)} {}

    [[nodiscard]] std::optional<std::string> page_script() const override { return script_; }

  private:
    std::string script_;
};

// "path": the platform's path separators on the page.
[[nodiscard]] std::unique_ptr<shell::Plugin> make_path_plugin();

}  // namespace kandrel::builtin_plugins
