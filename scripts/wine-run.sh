#!/usr/bin/env bash
# Runs a Windows program under wine for the cross-built tests: no debug chatter, no display,
# a prefix of its own that is made once (KELV_WINEPREFIX, else beside the build).
set -euo pipefail
prefix=${KELV_WINEPREFIX:-${TMPDIR:-/tmp}/kelv-wine-$(id -u)}
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
unset WAYLAND_DISPLAY
wine=$(command -v wine || command -v wine64)
if [ ! -f "$prefix/system.reg" ]; then
  # One first start makes the prefix; a lock keeps parallel tests from making it twice.
  mkdir -p "$prefix"
  exec 9>"$prefix.lock"
  flock 9
  [ -f "$prefix/system.reg" ] || "$wine" wineboot -i >/dev/null 2>&1 || true
  flock -u 9
fi
exec "$wine" "$@"
