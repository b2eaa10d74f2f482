#!/usr/bin/env bash
# Builds the native tree twice and runs its tests under the sanitizers:
#   asan: every test (unit tests, page tests and headless-Chromium tests) under AddressSanitizer
#         and UndefinedBehaviorSanitizer, leak checking included;
#   tsan: the test programs of the threaded parts under ThreadSanitizer: the shell (worker pool
#         and named threads, posting to the loop, reply hooks and one-shot answers, the end to
#         end run), the page-call bridge and its channels, the window-state plugin, the
#         single-instance plugin, the Linux platform and the Chromium backend with its DevTools
#         reader thread. Those programs are marked THREADED where they are defined
#         (kandrel_test); the build preset "tsan" builds only them (target threaded_tests) and
#         the test preset runs their tests (label "threads").
# Both compile with line tables only (-g1, the presets' flags): enough for the reports' stack
# traces, and a good part cheaper to build than full debug information.
# A finding fails its test at once. Exits non-zero on any failure.
#
# Usage: scripts/sanitizers.sh [asan|tsan]   (default both; build folders build/asan, build/tsan)
set -euo pipefail
cd "$(dirname "$0")/.."
variants=("$@")
((${#variants[@]})) || variants=(asan tsan)
bash scripts/setup.sh test
jobs=$(nproc)

# The sanitizers' run-time options are the test presets' environment. The allocation-failure
# tests ask for more than any system has: the allocator answers null (as malloc does) so that
# the program's own report runs.

# ThreadSanitizer's fixed memory layout does not fit every address-space randomisation: newer
# kernels with more random bits (vm.mmap_rnd_bits above 28) place libraries where it cannot run
# ("unexpected memory mapping"). A small probe tells; the runs then go without randomisation.
tsan_prefix=()
tsan_probe() {
  local dir
  dir=$(mktemp -d)
  printf '#include <thread>\nint main() { int n = 0; std::thread t([&] { n = 1; }); t.join(); return n - 1; }\n' \
    >"$dir/probe.cpp"
  g++ -std=c++23 -fsanitize=thread -o "$dir/probe" "$dir/probe.cpp" -pthread
  if "$dir/probe" >"$dir/log" 2>&1; then
    echo "sanitizers: ThreadSanitizer runs with address-space randomisation" >&2
  elif setarch "$(uname -m)" -R "$dir/probe" >/dev/null 2>&1; then
    echo "sanitizers: ThreadSanitizer needs address-space randomisation off" \
      "(vm.mmap_rnd_bits=$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo '?')): using setarch -R" >&2
    tsan_prefix=(setarch "$(uname -m)" -R)
  else
    echo "sanitizers: ThreadSanitizer cannot run here, even without address-space randomisation:" >&2
    cat "$dir/log" >&2
    echo "sanitizers: try 'sysctl vm.mmap_rnd_bits=28' as root" >&2
    rm -rf "$dir"
    return 1
  fi
  rm -rf "$dir"
}

for variant in "${variants[@]}"; do
  if [[ $variant != asan && $variant != tsan ]]; then
    echo "sanitizers: unknown variant '$variant' (asan or tsan)" >&2
    exit 2
  fi
  start=$SECONDS
  cmake --preset "$variant" >/dev/null
  cmake --build --preset "$variant" -j "$jobs"
  prefix=()
  if [[ $variant == tsan ]]; then
    tsan_probe
    prefix=("${tsan_prefix[@]}")
  fi
  # Personality flags such as setarch's are inherited by every test process ctest starts.
  "${prefix[@]}" ctest --preset "$variant" -j "$jobs"
  echo "sanitizers: $variant passed in $((SECONDS - start)) s" >&2
done
