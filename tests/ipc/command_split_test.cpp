#include "src/ipc/command_split.hpp"

#include <gtest/gtest.h>

namespace kandrel::ipc {
namespace {

TEST(CommandSplit, PluginAndCommandNamesAreViewsIntoTheString) {
    struct Case {
        std::string_view cmd;
        bool is_plugin;
        std::string_view plugin;
        std::string_view command;
    };
    const Case cases[] = {
        {"plugin:window|minimize", true, "window", "minimize"},
        {"plugin:window", true, "window", ""},
        {"plugin:window|", true, "window", ""},
        {"plugin:window|close|more|text", true, "window", "close"},
        {"plugin:|close", true, "", "close"},
        {"plugin:", true, "", ""},
        {"plugin:__CORVEL_CHANNEL__|fetch", true, "__CORVEL_CHANNEL__", "fetch"},
        {"greet", false, "", "greet"},
        {"Plugin:window|close", false, "", "Plugin:window|close"},
        {"plugin window|close", false, "", "plugin window|close"},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        const CommandParts parts = split_command(c.cmd);
        EXPECT_EQ(parts.is_plugin, c.is_plugin) << c.cmd;
        EXPECT_EQ(parts.plugin_name, c.plugin) << c.cmd;
        EXPECT_EQ(parts.command_name, c.command) << c.cmd;
        if (!parts.command_name.empty()) {
            // Views, not copies.
            EXPECT_GE(parts.command_name.data(), c.cmd.data());
            EXPECT_LE(parts.command_name.data() + parts.command_name.size(),
                      c.cmd.data() + c.cmd.size());
        }
    }
}

}  // namespace
}  // namespace kandrel::ipc
