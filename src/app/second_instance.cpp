#include "src/app/second_instance.hpp"

namespace kandrel::app {

void on_second_instance(const shell::AppHandle& app, std::vector<std::string> /*arguments*/,
                        std::string /*working_directory*/) {
    const auto window = app.find_webview_window("main");
    if (!window) {
        return;
    }
    // Restoring first: the system focuses only a window that is not minimised.
    (void)window->unminimize();
    (void)window->set_focus();
}

}  // namespace kandrel::app
