#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Arguments go to the program
# (for example --headless). The program folder (settings, profiles, protocols) is
# ${XDG_DATA_HOME:-~/.local/share}/kelvadrun, outside the build folder, unless the arguments
# name one with --folder or KELVADRUN_FOLDER does.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${KELV_BUILD_DIR:-build}
# Every option this build relies on is given, whatever the cache holds; the tests stay
# configured for scripts/test.sh, only the program and the stand-in are built.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELV_WERROR="${KELV_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j"${KELV_JOBS:-$(nproc)}" --target kelvadrun fake1cv7s

folder=()
if [ -z "${KELVADRUN_FOLDER:-}" ]; then
  folder=(--folder "${XDG_DATA_HOME:-$HOME/.local/share}/kelvadrun")
  for arg in "$@"; do
    case "$arg" in
      --folder | --folder=*) folder=() ;;
    esac
  done
fi
exec "$build/kelvadrun" "${folder[@]}" "$@"
