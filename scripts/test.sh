#!/usr/bin/env bash
# Builds both targets and runs every test, then the sanitizer runs and the fuzzers. Exits non-zero
# on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
jobs=$(nproc)

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
# The Windows tests run under Wine; each makes its own prefix and virtual display.
ctest --test-dir build/windows/src/platform/win32/tests --output-on-failure -j 3

cmake --preset linux >/dev/null
cmake --build --preset linux -j "$jobs"
ctest --preset linux -j "$jobs"

# The same tests under AddressSanitizer with UndefinedBehaviorSanitizer, the threaded parts under
# ThreadSanitizer, then every fuzzer for a bounded time from its committed seeds.
bash scripts/sanitizers.sh
bash scripts/fuzz.sh "${KANDREL_FUZZ_SECONDS:-30}"
