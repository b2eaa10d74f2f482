#!/usr/bin/env bash
# Builds the fuzzers (clang 19, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs each for a bounded time from its committed seeds, then prints one line per target.
# Exits non-zero when a build fails or any target finds a crash, a leak, undefined behaviour,
# a broken promise of the code under test or an input that runs longer than the time-out.
#
# Usage: scripts/fuzz.sh [seconds per target] [target...]
#   seconds: default 30 (or KANDREL_FUZZ_SECONDS); targets: default all, e.g. "url media_type".
#   KANDREL_FUZZ_DIR chooses another build folder than the preset's (build/fuzz);
#   KANDREL_FUZZ_PARALLEL how many targets run at once (default: one per core).
# The inputs of a finding are kept in <build folder>/fuzz-findings/ for replaying:
#   <build folder>/fuzz/<target>_fuzzer <input file>
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-${KANDREL_FUZZ_SECONDS:-30}}
shift || true
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds == 0)); then
  echo "fuzz: the time per target must be a whole number of seconds, not '$seconds'" >&2
  exit 2
fi
build=${KANDREL_FUZZ_DIR:-build/fuzz}
# Each target is one process on one core, so one per core keeps every core busy.
parallel=${KANDREL_FUZZ_PARALLEL:-$(nproc)}
((parallel >= 1)) || parallel=1

targets=("$@")
if ((${#targets[@]} == 0)); then
  for seeds in fuzz/corpus/*/; do
    targets+=("$(basename "$seeds")")
  done
fi
for target in "${targets[@]}"; do
  if [[ ! -f fuzz/${target}_fuzzer.cpp || ! -d fuzz/corpus/$target ]]; then
    echo "fuzz: no target '$target' (fuzz/${target}_fuzzer.cpp and fuzz/corpus/$target/)" >&2
    exit 2
  fi
done

bash scripts/setup.sh fuzz
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzzers

findings="$build/fuzz-findings"
# Stack traces with function names and lines; clang's runtime looks for its own symbolizer.
if [[ -z ${ASAN_SYMBOLIZER_PATH:-} && -x /usr/lib/llvm-19/bin/llvm-symbolizer ]]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-19/bin/llvm-symbolizer
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$findings"

# One target: new inputs go to a scratch folder, so the committed seeds stay as they are.
run_target() {
  local target=$1 log=$work/$1.log
  mkdir -p "$work/corpus-$target"
  local status=0
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1} \
    UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    "$build/fuzz/${target}_fuzzer" "$work/corpus-$target" "$root/fuzz/corpus/$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -artifact_prefix="$findings/$target-" -print_final_stats=1 >"$log" 2>&1 || status=$?
  echo "$status" >"$work/$target.status"
}

running=0
for target in "${targets[@]}"; do
  run_target "$target" &
  running=$((running + 1))
  if ((running >= parallel)); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=0
for target in "${targets[@]}"; do
  log=$work/$target.log
  status=$(cat "$work/$target.status")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  corpus=$(ls "$work/corpus-$target" | wc -l)
  if [[ $status == 0 ]]; then
    printf 'fuzz: %-18s ok     %8s runs in %ss, coverage %s, %s new inputs\n' \
      "$target" "${runs:-?}" "$seconds" "${coverage:-?}" "$corpus"
  else
    failed=1
    artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
    printf 'fuzz: %-18s FAILED (exit %s) after %s runs: %s\n' \
      "$target" "$status" "${runs:-?}" "${artifact:-see the log below}"
    # The report: the sanitizer's or libFuzzer's own lines about the finding.
    grep -E -A25 '^==[0-9]+==ERROR|runtime error:|ERROR: libFuzzer|^SUMMARY' "$log" | head -n 60 >&2 ||
      tail -n 40 "$log" >&2
  fi
done
exit "$failed"
