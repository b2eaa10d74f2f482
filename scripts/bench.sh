#!/usr/bin/env bash
# Builds what the benchmarks need, runs them all and prints one table of figures next to their
# targets. Figures are printed, never checked: the script fails only when a build or a run does.
# Other work on the machine at the same time moves the figures; run it on a quiet machine.
#
# KANDREL_BENCH_LINUX_DIR and KANDREL_BENCH_WINDOWS_DIR choose other build folders than the
# presets' (build/linux, build/windows).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench
jobs=$(nproc)
linux_dir=${KANDREL_BENCH_LINUX_DIR:-build/linux}
windows_dir=${KANDREL_BENCH_WINDOWS_DIR:-build/windows}
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

cmake --preset linux -B "$linux_dir" -DKANDREL_BUILD_BENCH=ON >/dev/null
cmake --build "$linux_dir" -j "$jobs" --target bench >&2
cmake --preset windows -B "$windows_dir" >/dev/null
cmake --build "$windows_dir" -j "$jobs" >&2

# Host side: the median of five repetitions of each benchmark.
"$linux_dir/bench/kandrel_host_bench" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_out_format=json \
  --benchmark_out="$results/host.json" >&2

# The whole road on Chromium, start-up and resident memory.
"$linux_dir/bench/kandrel_page_road_bench" >"$results/page_road.tsv"

# Size of the stripped Windows program.
x86_64-w64-mingw32-strip -o "$results/kandrel.exe" "$windows_dir/src/platform/win32/kandrel.exe"
stat -c %s "$results/kandrel.exe" >"$results/exe_size"

python3 scripts/bench_table.py "$results/host.json" "$results/page_road.tsv" "$results/exe_size"
