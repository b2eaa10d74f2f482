// The program as the page-road benchmark runs it: run_kandrel on the benchmark platform, with
// nothing else added.

#include <chrono>
#include <memory>

#include "bench/page_road/bench_platform.hpp"
#include "src/app/run_kandrel.hpp"
#include "support/fatal/process_main.hpp"

namespace {

// Taken while the program's static objects are made, before main.
const std::chrono::steady_clock::time_point program_loaded = std::chrono::steady_clock::now();

void run() {
    kandrel::app::run_kandrel(std::make_shared<kandrel::bench::BenchPlatform>(program_loaded));
}

}  // namespace

int main() {
    return kandrel::fatal::run_process_main(&run);
}
