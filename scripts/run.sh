#!/usr/bin/env bash
# Builds Kandrel and starts it; the environment is passed through to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
cmake --preset linux -DKANDREL_BUILD_TESTS=OFF >/dev/null
cmake --build --preset linux -j "$(nproc)"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"
if [[ -x build/linux/src/app/kandrel ]]; then
  exec build/linux/src/app/kandrel "$@"
fi
echo "run: the program is not assembled yet; the libraries were built." >&2
