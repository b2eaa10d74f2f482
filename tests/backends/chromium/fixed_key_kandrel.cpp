// The program on the Chromium platform with a known invoke key: its random source gives only
// zero bytes, so a test page can carry the key that the shell expects. Everything else is the
// real Linux platform.

#include <memory>

#include "src/app/run_kandrel.hpp"
#include "support/fatal/process_main.hpp"
#include "tests/backends/chromium/fixed_key_platform.hpp"

namespace kandrel {
namespace {

void main() {
    app::run_kandrel(std::make_shared<chromium::testing::FixedKeyPlatform>());
}

}  // namespace
}  // namespace kandrel

int main() {
    return kandrel::fatal::run_process_main(&kandrel::main);
}
