#!/bin/sh
# The window program whose X server goes away: the toolkit ends it with status 1, and what it
# writes at exit is in the profile all the same, the history rewritten and the options added.
# Runs under on_x_server.sh, whose server it ends. Usage: display_lost.sh PATH-TO-valdron
set -u
program=$1
dir=$(mktemp -d)
run=
cleanup() {
  [ -n "$run" ] && kill "$run" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
printf '[History]\r\n0=NaCl\r\n' >"$dir/valdron.INI"
VALDRON_PROFILE="$dir/valdron.INI" QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>"$dir/err" &
run=$!
timeout 30 xdotool search --sync --name '^VALDRON$' >/dev/null ||
  fail "the main window did not come up"
# Into its message loop.
sleep 0.5
kill "$VALDRON_X_SERVER_PID"
# The program ends by itself, within 30 s; the cleanup kills one that hangs.
tries=0
while kill -0 "$run" 2>/dev/null; do
  tries=$((tries + 1))
  [ "$tries" -le 300 ] || fail "the program did not end without its display"
  sleep 0.1
done
wait "$run"
status=$?
run=
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
grep -q "connection broke" "$dir/err" || fail "the toolkit did not say the display was lost: $(cat "$dir/err")"
grep -q '^0=NaCl' "$dir/valdron.INI" || fail "the history was lost: $(cat "$dir/valdron.INI")"
grep -q '^49=' "$dir/valdron.INI" || fail "the history was not rewritten: $(cat "$dir/valdron.INI")"
grep -q '^StayOnTop=0' "$dir/valdron.INI" || fail "the options were not written: $(cat "$dir/valdron.INI")"
echo "the exit writes were made when the display went"
