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

# The widget-free core cross-built for Windows with mingw-w64, its tests run under wine
# (a few minutes; KELV_WINDOWS_TESTS=0 leaves it out).
if [ "${KELV_WINDOWS_TESTS:-1}" != 0 ]; then
  if command -v x86_64-w64-mingw32-g++ >/dev/null && { command -v wine || command -v wine64; } >/dev/null; then
    win_build=${KELV_WINDOWS_BUILD_DIR:-$build-windows}
    echo "== configure $win_build (Windows core, mingw-w64, tests under wine)"
    cmake -S . -B "$win_build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKELV_GUI=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELV_TESTS=ON -DKELV_WERROR="${KELV_WERROR:-OFF}"
    echo "== build (Windows core)"
    cmake --build "$win_build" -j"$jobs"
    echo "== test (Windows core under wine)"
    ctest --test-dir "$win_build" --output-on-failure --no-tests=error -j"$jobs" --timeout 900
  else
    echo "== Windows core skipped: mingw-w64 or wine is not installed"
  fi
fi
