#!/usr/bin/env bash
# The installed program as a packager and an administrator meet it.
#   install_test.sh files   BUILD_DIR   cmake --install into a temporary prefix: the file list,
#                                       desktop-file-validate, systemd-analyze verify, the manual
#   install_test.sh package BUILD_DIR   cpack -G DEB, dpkg-deb -x into a temporary root: the file
#                                       list, the control fields, the unpacked program runs
# Exit status 77 (a skipped test) when a tool that a check needs is missing.
set -euo pipefail
mode=$1
build=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kelv-install-$$-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*" >&2; exit 77; }
need() { command -v "$1" >/dev/null 2>&1 || skip "$1 is not installed ($2; see scripts/setup.sh)"; }

icon_sizes="16 24 32 48 64 128 256"

# The files every installation holds, relative to the prefix.
expected_files() {
  echo bin/kelvadrun
  echo lib/systemd/system/kelvadrun.service
  echo lib/systemd/user/kelvadrun.service
  echo share/applications/kelvadrun.desktop
  for size in $icon_sizes; do echo "share/icons/hicolor/${size}x${size}/apps/kelvadrun.png"; done
  echo share/man/man1/kelvadrun.1
}

# check_tree PREFIX: exactly the expected files, icons of their size, units naming the program.
check_tree() {
  local prefix=$1 program=$2
  diff <(expected_files | sort) <(cd "$prefix" && find . -type f -printf '%P\n' | sort) ||
    fail "the installed files differ from the list (< expected, > installed)"
  for size in $icon_sizes; do
    local png="$prefix/share/icons/hicolor/${size}x${size}/apps/kelvadrun.png"
    file "$png" | grep -q "PNG image data, $size x $size," || fail "$png: $(file -b "$png")"
  done
  grep -qx "ExecStart=$program --headless --folder /var/lib/kelvadrun" \
    "$prefix/lib/systemd/system/kelvadrun.service" || fail "system unit: wrong ExecStart"
  grep -qx "User=kelvadrun" "$prefix/lib/systemd/system/kelvadrun.service" ||
    fail "system unit: no User=kelvadrun"
  grep -qx "ExecStart=$program --headless" "$prefix/lib/systemd/user/kelvadrun.service" ||
    fail "user unit: wrong ExecStart"
}

case "$mode" in
files)
  need file "file type checks"
  prefix="$work/prefix"
  cmake --install "$build" --prefix "$prefix" >/dev/null
  check_tree "$prefix" "$prefix/bin/kelvadrun"
  echo "installed files: as listed"

  "$prefix/bin/kelvadrun" --version | grep -q "^Kelvadrun 1.03$" || fail "installed --version"

  need desktop-file-validate "desktop-file-utils"
  desktop-file-validate "$prefix/share/applications/kelvadrun.desktop" ||
    fail "desktop-file-validate"
  for key in Name Name\\[ru\\] GenericName GenericName\\[ru\\] Icon=kelvadrun Exec=kelvadrun; do
    grep -q "^$key" "$prefix/share/applications/kelvadrun.desktop" || fail "desktop file: no $key"
  done
  echo "desktop-file-validate: clean"

  if command -v groff >/dev/null 2>&1; then
    warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$prefix/share/man/man1/kelvadrun.1" 2>&1)
    [ -z "$warnings" ] || fail "manual page: $warnings"
    echo "manual page: formats without warnings"
  else
    echo "manual page: groff missing, not formatted"
  fi

  need systemd-analyze "systemd"
  # Documentation=man:kelvadrun(1) is looked up, so the installed manual must be found.
  # A key it cannot read is only a warning for systemd-analyze: any word from it fails.
  export MANPATH="$prefix/share/man"
  said=$(systemd-analyze verify "$prefix/lib/systemd/system/kelvadrun.service" 2>&1) &&
    [ -z "$said" ] || fail "systemd-analyze verify (system unit): $said"
  mkdir -m 0700 "$work/runtime"
  said=$(XDG_RUNTIME_DIR="$work/runtime" systemd-analyze --user verify \
    "$prefix/lib/systemd/user/kelvadrun.service" 2>&1) && [ -z "$said" ] ||
    fail "systemd-analyze --user verify: $said"
  echo "systemd-analyze verify: both units clean"
  ;;
package)
  need cpack "cmake"
  need dpkg-deb "dpkg"
  need dpkg-shlibdeps "dpkg-dev"
  need file "file"
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
  deb=$(ls "$work"/out/kelvadrun_*.deb)
  echo "package: $(basename "$deb")"
  root="$work/root"
  dpkg-deb -x "$deb" "$root"
  check_tree "$root/usr" /usr/bin/kelvadrun
  echo "unpacked files: as listed"

  control=$(dpkg-deb -f "$deb" Package Version Depends)
  grep -qx "Package: kelvadrun" <<<"$control" || fail "control: $control"
  grep -qx "Version: 1.03" <<<"$control" || fail "control: $control"
  # Dependencies found by dpkg-shlibdeps from the program's libraries.
  for library in libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo libc6; do
    grep -q "$library (>=" <<<"$control" || fail "Depends lacks $library: $control"
  done
  dpkg-deb -e "$deb" "$work/control"
  [ -x "$work/control/postinst" ] || fail "no executable postinst"
  grep -q "adduser --system" "$work/control/postinst" || fail "postinst makes no system user"
  if grep -v '^[[:space:]]*#' "$work/control/postinst" |
    grep -Eq "systemctl +(--[a-z-]+ +)*(enable|start)|deb-systemd-helper +enable"; then
    fail "postinst enables or starts the service"
  fi
  sh -n "$work/control/postinst" && sh -n "$work/control/prerm" && sh -n "$work/control/postrm" ||
    fail "maintainer script syntax"
  # postinst run against stand-ins of getent, adduser and systemctl that record their calls:
  # the user is made once, with a home in /var/lib/kelvadrun, and nothing is enabled.
  stubs="$work/stubs"
  mkdir "$stubs"
  for tool in adduser useradd systemctl; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$work" >"$stubs/$tool"
  done
  printf '#!/bin/sh\n[ -e "%s/user-exists" ]\n' "$work" >"$stubs/getent"
  chmod +x "$stubs"/*
  PATH="$stubs:$PATH" sh "$work/control/postinst" configure || fail "postinst configure"
  grep -qx "adduser --system --group --quiet --home /var/lib/kelvadrun --no-create-home --gecos Kelvadrun scheduler kelvadrun" \
    "$work/calls" || fail "postinst: $(cat "$work/calls")"
  if grep -Eq "^systemctl .*(enable|start)" "$work/calls"; then
    fail "postinst enables or starts the service: $(cat "$work/calls")"
  fi
  : >"$work/calls" && touch "$work/user-exists"
  PATH="$stubs:$PATH" sh "$work/control/postinst" configure || fail "postinst configure, again"
  if grep -q "^adduser" "$work/calls"; then fail "postinst makes an existing user again"; fi
  echo "postinst: makes the user kelvadrun once, enables nothing"

  # The unpacked program runs on this machine's libraries.
  version=$("$root/usr/bin/kelvadrun" --version)
  grep -qx "Kelvadrun 1.03" <<<"$version" || fail "unpacked --version said: $version"
  echo "unpacked program: $(head -1 <<<"$version")"
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
