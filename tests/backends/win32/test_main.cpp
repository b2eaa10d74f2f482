// The Win32 tests' entry. With "--send-handover <class> <title> ..." it is the second process of
// the hand-over test instead: it sends its own working directory and arguments, as a second
// instance does, and ends with 0 when it found the window.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "src/backends/win32/system/services.hpp"
#include "tests/backends/win32/check.hpp"

namespace {

int send_handover(const char* class_name, const char* title) {
    kandrel::win32::Services services;
    const auto target = services.find_handover_window(class_name, title);
    if (!target) {
        return 3;
    }
    std::string payload = services.current_directory().value_or("");
    for (const std::string& argument : services.arguments()) {
        payload += "|" + argument;
    }
    payload += '\0';
    services.send_handover(
        *target, 1542,
        std::span<const std::uint8_t>{reinterpret_cast<const std::uint8_t*>(payload.data()),
                                      payload.size()},
        std::chrono::milliseconds{10000});
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--send-handover") == 0) {
        return send_handover(argv[2], argv[3]);
    }
    const int failed = kandrel::win32::testing::run_all(argc >= 2 ? argv[1] : "");
    return failed == 0 ? 0 : 1;
}
