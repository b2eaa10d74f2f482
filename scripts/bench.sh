#!/usr/bin/env bash
# Builds what the benchmarks need, runs them all and prints one table of figures next to their
# targets. Figures are printed, never checked: the script fails only when a build or a run does.
# Other work on the machine at the same time moves the figures; run it on a quiet machine.
#
# KANDREL_BENCH_LINUX_DIR and KANDREL_BENCH_WINDOWS_DIR choose other build folders than the
# presets' (build/linux, build/windows); KANDREL_BENCH_JOBS the build's parallel jobs (default:
# the processors this script may use); KANDREL_BENCH_ROAD_RUNS how many times the page road runs
# (default 5: the table shows the median and the spread). On a shared machine, run it pinned
# to the cores the others leave free (taskset -c ...).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench
jobs=${KANDREL_BENCH_JOBS:-$(nproc)}
road_runs=${KANDREL_BENCH_ROAD_RUNS:-5}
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

# The whole road on Chromium with its stages, start-up and resident memory, several times.
for run in $(seq 1 "$road_runs"); do
  "$linux_dir/bench/kandrel_page_road_bench" >"$results/page_road_$run.tsv"
done

# Size of the stripped Windows program.
x86_64-w64-mingw32-strip -o "$results/kandrel.exe" "$windows_dir/src/backends/win32/kandrel.exe"
stat -c %s "$results/kandrel.exe" >"$results/exe_size"

# The linker's map of the program names what its bytes are.
python3 scripts/bench_table.py "$results/host.json" "$results"/page_road_*.tsv "$results/exe_size" \
  "$windows_dir/src/backends/win32/kandrel.map"
