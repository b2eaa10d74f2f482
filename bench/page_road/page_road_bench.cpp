// The whole road of a page call on the Chromium platform, and the program's start-up and
// resident memory there: serves the benchmark page, runs the benchmark program on it and prints
// what the page measured, one "name<TAB>value" line a figure.

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/page_road/figures.hpp"
#include "tests/backends/chromium/page_test_support.hpp"

int main() {
    using namespace std::chrono_literals;
    namespace testing = kandrel::chromium::testing;
    const testing::PageRun run = testing::run_pages(testing::page_sets() / "page_road", 300s);
    const auto figures = kandrel::bench::read_figures(run);
    if (!figures) {
        std::fprintf(stderr, "page road benchmark: %s\n%s", figures.error().c_str(),
                     run.summary().c_str());
        return 1;
    }
    for (const auto& [name, value] : *figures) {
        std::printf("%s\t%.3f\n", name.c_str(), value);
    }
    return 0;
}
