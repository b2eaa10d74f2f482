#include "src/webview/automation_mode.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "src/webview/web_view_preparer.hpp"
#include "tests/fakes/fake_services.hpp"

namespace kandrel::webview {
namespace {

class AutomationModeTest : public ::testing::Test {
  protected:
    void set(std::optional<std::string> value) {
        services.settings.environment.clear();
        if (value) {
            services.settings.environment.emplace(std::string{automation_variable}, *value);
        }
    }

    fakes::FakeServices services{std::make_shared<fakes::FakeSession>()};
};

TEST_F(AutomationModeTest, OnlyTheExactWordTurnsItOn) {
    const struct {
        std::optional<std::string> value;
        bool on;
    } cases[] = {
        {"true", true}, {"TRUE", false}, {"true ", false},
        {"1", false},   {"", false},     {std::nullopt, false},
    };
    for (const auto& c : cases) {
        set(c.value);
        EXPECT_EQ(automation_mode(services), c.on) << c.value.value_or("(unset)");
    }
}

TEST_F(AutomationModeTest, NothingElseOfTheWebViewDiffers) {
    const context::AppConfiguration configuration;
    auto prepared = [&](std::optional<std::string> value) {
        set(std::move(value));
        auto spec = prepare_web_view_spec(window::WindowDefinition{}, configuration, services,
                                          {"first();", "second();"});
        EXPECT_TRUE(spec.has_value());
        return std::move(*spec);
    };
    const platform::WebViewSpec on = prepared("true");
    EXPECT_TRUE(on.automation);
    for (const char* off_value : {"TRUE", "true ", "1", ""}) {
        const platform::WebViewSpec off = prepared(off_value);
        EXPECT_FALSE(off.automation) << off_value;
        EXPECT_EQ(off.label, on.label);
        EXPECT_EQ(off.address, on.address);
        EXPECT_EQ(off.profile_folder, on.profile_folder);
        EXPECT_EQ(off.browser_arguments, on.browser_arguments);
        EXPECT_EQ(off.page_scripts, on.page_scripts);
        EXPECT_EQ(off.settings, on.settings);
    }
}

}  // namespace
}  // namespace kandrel::webview
