// The program on the Chromium platform with a known invoke key: its random source gives only
// zero bytes, so a test page can carry the key that the shell expects. Everything else is the
// real Linux platform.

#include <memory>

#include "src/app/run_kandrel.hpp"
#include "src/backends/chromium/chromium_platform.hpp"
#include "support/fatal/process_main.hpp"
#include "tests/backends/chromium/zero_random_services.hpp"

namespace kandrel {
namespace {

class ZeroRandomPlatform final : public platform::Platform {
  public:
    platform::PlatformResult<std::unique_ptr<platform::EventLoop>> create_event_loop() override {
        return inner_.create_event_loop();
    }
    platform::PlatformResult<std::unique_ptr<platform::Window>> create_window(
        platform::EventLoop& loop, const window::WindowDefinition& definition) override {
        return inner_.create_window(loop, definition);
    }
    bool detect_web_view_runtime() override { return inner_.detect_web_view_runtime(); }
    platform::PlatformResult<std::unique_ptr<platform::WebView>> create_web_view(
        platform::Window& host, const window::WindowDefinition& definition,
        platform::WebViewSpec spec) override {
        return inner_.create_web_view(host, definition, std::move(spec));
    }
    platform::Services& services() override { return services_; }

  private:
    chromium::ChromiumPlatform inner_;
    chromium::testing::ZeroRandomServices services_{inner_.services()};
};

void main() {
    app::run_kandrel(std::make_shared<ZeroRandomPlatform>());
}

}  // namespace
}  // namespace kandrel

int main() {
    return kandrel::fatal::run_process_main(&kandrel::main);
}
