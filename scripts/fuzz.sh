#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, ASan and UBSan and runs each for the given
# number of seconds (default 60). Findings are left as crash-* files in the build folder.
#   bash scripts/fuzz.sh 60
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${KELV_FUZZ_BUILD_DIR:-build-fuzz}

packages=(clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${KELV_FUZZ_JOBS:-8}"

status=0
for target in "$build"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  [ -d "fuzz/corpus/$name" ] && cp -n fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
  echo "== $name for ${seconds}s"
  if ! (cd "$build" && "./$name" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
        "corpus/$name" 2>"$name.log"); then
    status=1
    echo "   FINDING: see $build/$name.log and $build/crash-*"
  fi
  grep -E "^Done [0-9]+ runs|stat::number_of_executed_units" "$build/$name.log" | sed 's/^/   /' || true
done
exit $status
