#include <gtest/gtest.h>

#include "context/build_app_context.hpp"
#include "src/shell/application.hpp"
#include "src/shell/builder.hpp"
#include "tests/fakes/fake_platform.hpp"

namespace kandrel::shell {
namespace {

// The application's own context on the fake platform: built, run, its window closed by a
// command on a worker thread, ended with exit code 0.
TEST(EndToEnd, TheContextsWindowOpensAndClosingItEndsTheApplication) {
    auto platform = std::make_shared<fakes::FakePlatform>();
    ShellBuilder builder = create_shell_builder(platform);
    std::optional<fakes::FakeWindowState> opened;
    builder.set_setup_hook([&](const AppHandle& app) -> std::expected<void, std::string> {
        opened = platform->window("main")->state();
        app.spawn([app] {
            // As a page command would: choose the window, then post the close request.
            if (auto window = app.find_webview_window("main")) {
                (void)window->close();
            }
        });
        return {};
    });
    auto application = build_application(std::move(builder),
                                         context::build_app_context(context::EmbeddedAssetTable{}));
    ASSERT_TRUE(application.has_value()) << application.error().debug();
    EXPECT_EQ(platform->live_windows(), 0U);

    EXPECT_EQ(application->run(), 0);

    ASSERT_TRUE(opened.has_value());
    // 1280 by 820, centred on the fake's 1920 by 1080 monitor, without a frame.
    EXPECT_EQ(opened->inner_size, (platform::PhysicalSize{1280, 820}));
    EXPECT_EQ(opened->position, (platform::PhysicalPosition{320, 130}));
    EXPECT_FALSE(opened->decorated);
    EXPECT_TRUE(opened->visible);
    EXPECT_EQ(platform->live_windows(), 0U);
}

}  // namespace
}  // namespace kandrel::shell
