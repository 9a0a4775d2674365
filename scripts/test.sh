#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# The build folder may be shared with scripts/run.sh: the options that matter here are passed
# every time, so a cache left by another command never turns the tests off.
#   KELV_WERROR=ON bash scripts/test.sh   # warnings fail the build (as in CI)
#   KELV_BUILD_DIR=build-x bash scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${KELV_BUILD_DIR:-build}
jobs=${KELV_JOBS:-$(nproc)}

echo "== configure $build (RelWithDebInfo, tests and benchmarks on, KELV_WERROR=${KELV_WERROR:-OFF})"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELV_TESTS=ON -DKELV_BENCH=ON -DKELV_WERROR="${KELV_WERROR:-OFF}"
echo "== build"
cmake --build "$build" -j"$jobs"
echo "== test"
# One line per test as it ends; the output of a failed test follows its line.
ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$jobs" --timeout 600
