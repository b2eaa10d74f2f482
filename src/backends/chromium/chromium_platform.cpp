#include "src/backends/chromium/chromium_platform.hpp"

#include <utility>

#include "src/backends/chromium/app_window_preferences.hpp"
#include "src/backends/chromium/browser_launch.hpp"
#include "src/backends/chromium/chromium_web_view.hpp"
#include "src/backends/chromium/chromium_window.hpp"
#include "support/fatal/standard_error.hpp"

namespace kandrel::chromium {

namespace {

// The fixed screen of a headless browser, which would otherwise be smaller than the window.
constexpr std::string_view headless_screen = "--screen-info={1920x1080}";

}  // namespace

// The platform is made before the program starts its first thread: from here on no thread
// takes a termination signal, and the event loop reads them once it exists.
ChromiumPlatform::ChromiumPlatform() {
    linux_platform::block_termination_signals();
}

ChromiumPlatform::~ChromiumPlatform() = default;

platform::PlatformResult<std::unique_ptr<platform::EventLoop>>
ChromiumPlatform::create_event_loop() {
    auto loop = std::make_unique<linux_platform::LinuxEventLoop>();
    if (auto taken = loop->take_termination_signals(); !taken) {
        return std::unexpected(std::move(taken.error()));
    }
    services_.use_event_loop(loop->queue());
    return loop;
}

platform::PlatformResult<std::unique_ptr<platform::Window>> ChromiumPlatform::create_window(
    platform::EventLoop& loop, const window::WindowDefinition& definition) {
    auto* linux_loop = dynamic_cast<linux_platform::LinuxEventLoop*>(&loop);
    if (linux_loop == nullptr) {
        return std::unexpected(platform::PlatformError{"the event loop is not this platform's"});
    }
    return std::make_unique<ChromiumWindow>(*linux_loop, definition);
}

bool ChromiumPlatform::detect_web_view_runtime() {
    return locate_browser(
               [this](std::string_view name) { return services_.environment_variable(name); })
        .has_value();
}

platform::PlatformResult<std::shared_ptr<BrowserProcess>> ChromiumPlatform::browser_for(
    const ChromiumWindow& window, const platform::WebViewSpec& spec) {
    if (auto running = browsers_[spec.profile_folder].lock();
        running && running->client().connected()) {
        return running;
    }
    const EnvironmentLookup environment = [this](std::string_view name) {
        return services_.environment_variable(name);
    };
    auto executable = locate_browser(environment);
    if (!executable) {
        return std::unexpected(platform::PlatformError{
            "Could not find the webview runtime, make sure it is installed"});
    }
    BrowserLaunch launch;
    launch.executable = std::move(*executable);
    launch.profile_folder = spec.profile_folder;
    launch.browser_arguments = spec.browser_arguments;
    launch.headless = !display_available(environment);
    if (launch.headless) {
        launch.browser_arguments += " ";
        launch.browser_arguments += headless_screen;
    } else if (!spec.settings.incognito) {
        // On a desktop the window is an app window: nothing of the browser around the page.
        launch.app_window = AppWindowLaunch{window.requested_size(), window.requested_position()};
        if (spec.profile_folder) {
            // Without them the browser may put its own title bar or a prompt over the page;
            // the window works all the same.
            (void)prepare_app_window_preferences(*spec.profile_folder);
        }
    }
    launch.additional_arguments = environment(additional_arguments_variable);
    auto browser = BrowserProcess::launch(launch, window.loop());
    if (!browser) {
        return std::unexpected(std::move(browser.error()));
    }
    browsers_[spec.profile_folder] = *browser;
    return std::move(*browser);
}

platform::PlatformResult<std::unique_ptr<platform::WebView>> ChromiumPlatform::create_web_view(
    platform::Window& host, const window::WindowDefinition&, platform::WebViewSpec spec) {
    auto* window = dynamic_cast<ChromiumWindow*>(&host);
    if (window == nullptr || window->bound()) {
        return std::unexpected(
            platform::PlatformError{"the window is not a free window of this platform"});
    }
    auto web_view = make_web_view(*window, std::move(spec));
    // The shell tells nobody of the failure, as the product's does. Without it, a browser that
    // refuses to start would leave a run that ends at once in silence: standard error is the
    // stand-in's only channel, so the failure is named there. A run that is ending cut the
    // creation short itself.
    if (!web_view && !window->loop().quitting()) {
        fatal::write_standard_error(
            "The web view could not be created: " + web_view.error().message + "\n");
    }
    return web_view;
}

platform::PlatformResult<std::unique_ptr<platform::WebView>> ChromiumPlatform::make_web_view(
    ChromiumWindow& window, platform::WebViewSpec spec) {
    (void)contexts_.join(spec.profile_folder, spec.automation);
    auto browser = browser_for(window, spec);
    if (!browser) {
        return std::unexpected(std::move(browser.error()));
    }
    auto web_view =
        ChromiumWebView::create(window, std::move(spec), std::move(*browser), window.loop());
    if (!web_view) {
        return std::unexpected(std::move(web_view.error()));
    }
    return std::unique_ptr<platform::WebView>{std::move(*web_view)};
}

}  // namespace kandrel::chromium
