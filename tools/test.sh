#!/usr/bin/env bash
# Builds everything (debug, warnings as errors) and runs every test.
# With --sanitize it also builds and runs the tests under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --test
jobs="$(nproc)"
cmake --preset debug >/dev/null
cmake --build --preset debug -j"$jobs"
ctest --preset debug -j"$jobs"
if [[ "${1:-}" == "--sanitize" ]]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan -j"$jobs"
fi
