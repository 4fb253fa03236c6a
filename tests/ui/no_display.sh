#!/bin/sh
# The window program started where no display can be reached: a plain message with the way to
# run it on a virtual display, exit status 1, no abort and no profile written.
# Usage: no_display.sh PATH-TO-valdron
set -u
program=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
check() {  # what, exit status expected, text expected in the error output, then the command
  what=$1 want=$2 text=$3
  shift 3
  VALDRON_PROFILE="$dir/valdron.INI" "$@" "$program" >"$dir/out" 2>"$dir/err"
  got=$?
  if [ "$got" -ne "$want" ]; then echo "$what: exit status $got, not $want"; fail=1; fi
  grep -q "$text" "$dir/err" || { echo "$what: no \"$text\" in:"; cat "$dir/err"; fail=1; }
  grep -q "Xvfb :99" "$dir/err" || { echo "$what: no Xvfb line"; fail=1; }
  if grep -q "Reinstalling" "$dir/err"; then echo "$what: the toolkit's advice is shown"; fail=1; fi
  if [ -e "$dir/valdron.INI" ]; then echo "$what: a profile was written"; fail=1; fi
}
check "no display" 1 "no display was found" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
# No X server listens on a display number this high.
check "unreachable display" 1 'display ":59999" could not be opened' \
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:59999
exit $fail
