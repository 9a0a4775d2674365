#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Arguments go to the program
# (for example --headless).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${KELV_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELV_TESTS=OFF -DKELV_BENCH=OFF
cmake --build "$build" -j"$(nproc)" --target kelvadrun fake1cv7s
exec "$build/kelvadrun" "$@"
