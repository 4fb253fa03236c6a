#!/bin/sh
# Runs a command on a session bus of its own with the desktop's accessibility bus on it, as a
# screen reader's desktop has them, and ends both with it.
set -eu
launcher=/usr/libexec/at-spi-bus-launcher
if [ ! -x "$launcher" ]; then
  echo "$launcher is missing (Debian's at-spi2-core)" >&2
  exit 1
fi
exec dbus-run-session -- sh -c '
  "$0" --launch-immediately &
  launcher=$!
  status=0
  "$@" || status=$?
  kill "$launcher"
  wait "$launcher" 2>/dev/null || true
  exit "$status"' "$launcher" "$@"
