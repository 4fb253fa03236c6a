#!/bin/sh
# Runs a command on an X server of its own. Xvfb picks a display number that no other server
# holds and tells it once it takes connections, so servers started at once or one after another
# never meet; it does not reset when its last client goes, as it would between a helper that
# looks at the display and the program that then connects. The command finds the server's
# process in VALDRON_X_SERVER_PID, for a test of what a program does when its display goes.
# Usage: on_x_server.sh COMMAND [ARG...]
set -eu
dir=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/server.log" &
server=$!
number=
read -r number <"$dir/display" || true
if [ -z "$number" ]; then
  echo "the virtual X server did not start:" >&2
  cat "$dir/server.log" >&2
  exit 1
fi
status=0
DISPLAY=:$number VALDRON_X_SERVER_PID=$server "$@" || status=$?
exit "$status"
