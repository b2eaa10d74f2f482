#!/usr/bin/env bash
# Builds both targets and runs every test, then the sanitizer runs and the fuzzers. Exits non-zero
# on any failure. Each stage's wall time is printed at the end, also when a stage failed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
jobs=$(nproc)

stage_names=()
stage_times=()
stage_started=$SECONDS
stage_name=""
# stage NAME: ends the stage before (recording its time) and starts NAME.
stage() {
  if [[ -n $stage_name ]]; then
    stage_names+=("$stage_name")
    stage_times+=($((SECONDS - stage_started)))
  fi
  stage_name=$1
  stage_started=$SECONDS
}
print_stages() {
  local status=$? i total=0
  stage ""
  echo "test: stage times (wall, $(nproc) cores)" >&2
  for i in "${!stage_names[@]}"; do
    printf 'test:   %-16s %5d s\n' "${stage_names[$i]}" "${stage_times[$i]}" >&2
    total=$((total + stage_times[i]))
  done
  printf 'test:   %-16s %5d s%s\n' total "$total" "$( ((status == 0)) || echo " (failed, exit $status)")" >&2
}
trap print_stages EXIT

stage "Windows build"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
stage "Wine tests"
# The Windows tests run under Wine, each in a copy of one booted prefix with a virtual display of
# its own.
ctest --test-dir build/windows/src/backends/win32/tests --output-on-failure -j "$jobs"

stage "Linux build"
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$jobs"
stage "tests"
ctest --preset linux -j "$jobs"

# The same tests under AddressSanitizer with UndefinedBehaviorSanitizer, the threaded parts under
# ThreadSanitizer, then every fuzzer for a bounded time from its committed seeds.
stage "ASan"
bash scripts/sanitizers.sh asan
stage "TSan"
bash scripts/sanitizers.sh tsan
stage "fuzzing"
bash scripts/fuzz.sh "${KANDREL_FUZZ_SECONDS:-30}"
