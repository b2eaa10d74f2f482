#include "src/app/run_kandrel.hpp"
#include "src/platform/make_platform.hpp"
#include "support/fatal/process_main.hpp"

namespace kandrel {

// The entry function: all of start-up lives in run_kandrel, on this build's platform.
void main() {
    app::run_kandrel(platform::make_platform());
}

}  // namespace kandrel

int main() {
    return kandrel::fatal::run_process_main(&kandrel::main);
}
