#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/shell/builder.hpp"
#include "src/shell/plugin.hpp"
#include "tests/fakes/fake_platform.hpp"

namespace kandrel::shell {
namespace {

using ::testing::ElementsAre;

// Counts its own releases, to show that a replaced plugin is released.
class CountedPlugin final : public Plugin {
  public:
    CountedPlugin(std::string name, int tag, std::vector<int>& released)
        : Plugin{PluginName::make(std::move(name)).value()}, tag_{tag}, released_{released} {}
    ~CountedPlugin() override { released_.push_back(tag_); }
    [[nodiscard]] int tag() const { return tag_; }

  private:
    int tag_;
    std::vector<int>& released_;
};

std::vector<std::pair<std::string, int>> entries(const ShellBuilder& builder) {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& plugin : builder.plugins()) {
        out.emplace_back(plugin->name(), static_cast<const CountedPlugin&>(*plugin).tag());
    }
    return out;
}

TEST(RegisterPlugin, NewNamesAppendAndAKnownNameReplacesAndMovesToTheEnd) {
    std::vector<int> released;
    ShellBuilder builder = create_shell_builder(std::make_shared<fakes::FakePlatform>());
    EXPECT_TRUE(builder.plugins().empty());
    register_plugin(builder, std::make_unique<CountedPlugin>("single-instance", 1, released));
    register_plugin(builder, std::make_unique<CountedPlugin>("window-state", 2, released));
    EXPECT_THAT(entries(builder),
                ElementsAre(std::pair{"single-instance", 1}, std::pair{"window-state", 2}));

    register_plugin(builder, std::make_unique<CountedPlugin>("single-instance", 3, released));
    EXPECT_THAT(entries(builder),
                ElementsAre(std::pair{"window-state", 2}, std::pair{"single-instance", 3}));
    EXPECT_THAT(released, ElementsAre(1));

    register_plugin(builder, nullptr);
    EXPECT_EQ(builder.plugins().size(), 2U);
}

TEST(PluginName, TheShellsOwnNamesAreReserved) {
    for (const char* reserved : {"core", "corvel"}) {
        auto name = PluginName::make(reserved);
        ASSERT_FALSE(name.has_value()) << reserved;
        EXPECT_EQ(name.error(),
                  "the plugin name `" + std::string{reserved} + "` is reserved by the shell");
    }
    for (const char* allowed : {"single-instance", "window-state", "Core", "core:window", ""}) {
        auto name = PluginName::make(allowed);
        ASSERT_TRUE(name.has_value()) << allowed;
        EXPECT_EQ(name->text(), allowed);
    }
}

}  // namespace
}  // namespace kandrel::shell
