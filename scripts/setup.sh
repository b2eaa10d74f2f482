#!/usr/bin/env bash
# Installs what building and testing Kandrel needs on a Debian machine; safe to run again.
# Usage: scripts/setup.sh [build|test|bench|fuzz]
set -euo pipefail
what=${1:-test}

packages=(cmake ninja-build g++ nlohmann-json3-dev g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64)
# The Linux program runs its web view in Chromium.
packages+=(chromium)
if [[ $what == test ]]; then
  packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev)
  # The Windows build's tests: kandrel.exe and the Win32 layer under Wine on a virtual display.
  packages+=(wine wine64 xvfb xdotool python3)
  # The Chromium tests serve the frontend over TLS with a certificate made at test time.
  packages+=(openssl)
fi
if [[ $what == bench ]]; then
  # The benchmarks drive the shell on the tests' in-memory platform and the page-test support,
  # which serves its pages over TLS from a Python script.
  packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev python3 openssl)
fi
if [[ $what == test || $what == fuzz ]]; then
  # The fuzzers: libFuzzer comes with clang, and clang 19 reads libstdc++ 12's C++23 headers;
  # llvm-19 brings the symbolizer that names functions and lines in their reports.
  packages+=(clang-19 libclang-rt-19-dev llvm-19)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  echo "setup: installing ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
