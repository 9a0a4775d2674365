#!/usr/bin/env bash
# Regenerates src/app/ProgramIconData.cpp from the drawing of tools/icon/draw_icon.cpp.
# Usage: tools/icon/make_icon_data.sh <build folder>
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
cmake --build "$build" --target draw_program_icon
out=src/app/ProgramIconData.cpp
{
  echo '// The program icon of the About box as JPEG data, drawn by tools/icon/draw_icon.cpp.'
  echo '#include "app/ProgramIconData.h"'
  echo
  echo 'namespace kelv {'
  echo
  echo 'const unsigned char kProgramIconJpeg[] = {'
  "$build/tools/icon/draw_program_icon" | od -An -v -tx1 | sed -E 's/ ([0-9a-f]{2})/0x\1,/g; s/^/   /'
  echo '};'
  echo 'const unsigned long kProgramIconJpegSize = sizeof(kProgramIconJpeg);'
  echo
  echo '}  // namespace kelv'
} > "$out"
if command -v clang-format >/dev/null 2>&1; then clang-format -i "$out"; fi
echo "wrote $out"
