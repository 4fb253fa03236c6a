#!/bin/sh
# The window program started where no display can be reached: a plain message with the way to
# run it on a virtual display, exit status 1, no abort and no profile written. Where the
# toolkit lacks the plugin for the display, the message says so instead.
# Usage: no_display.sh PATH-TO-valdron
set -u
program=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
check() {  # what, text expected in the error output, whether the Xvfb advice is, the command
  what=$1 text=$2 advice=$3
  shift 3
  VALDRON_PROFILE="$dir/valdron.INI" "$@" "$program" >"$dir/out" 2>"$dir/err"
  got=$?
  if [ "$got" -ne 1 ]; then echo "$what: exit status $got, not 1"; fail=1; fi
  grep -qF "$text" "$dir/err" || { echo "$what: no \"$text\" in:"; cat "$dir/err"; fail=1; }
  if grep -q "Xvfb :99" "$dir/err"; then shown=yes; else shown=no; fi
  [ "$shown" = "$advice" ] || { echo "$what: Xvfb advice shown: $shown"; fail=1; }
  if grep -q "Reinstalling" "$dir/err"; then echo "$what: the toolkit's advice is shown"; fail=1; fi
  if [ -e "$dir/valdron.INI" ]; then echo "$what: a profile was written"; fail=1; fi
}
check "no display" "no display was found" yes env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
# No X server listens on a display number this high, and no compositor on such a socket.
check "unreachable display" 'display ":59999" could not be opened' yes \
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:59999
check "X11 asked for, only Wayland set" "no X display was found (DISPLAY is not set)" yes \
  env -u DISPLAY WAYLAND_DISPLAY=wayland-59999 QT_QPA_PLATFORM=xcb
check "plugin missing" 'plugin for "nosuch" displays is not installed.' no \
  env -u DISPLAY WAYLAND_DISPLAY=wayland-59999 QT_QPA_PLATFORM='nosuch;xcb'
check "Wayland plugin missing" '"wayland-nosuch" displays is not installed (on Debian, install qt6-wayland)' no \
  env -u DISPLAY WAYLAND_DISPLAY=wayland-59999 QT_QPA_PLATFORM=wayland-nosuch
exit $fail
