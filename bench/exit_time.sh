#!/usr/bin/env bash
# How long the window program takes to end after Alt+F4, on a fresh profile each run (so that
# the exit really writes it). Runs under its own Xvfb with openbox; needs xdotool and bc.
#   bench/exit_time.sh build/default/app/valdron 5
# A disk whose fsync costs 15 ms, as a laptop's flushing disk does, is imitated with
#   WRAP="strace -f -qq -e trace=fsync -e inject=fsync:delay_exit=15000 -o /dev/null" bench/exit_time.sh ...
set -u
bin=$1
runs=${2:-5}
export DISPLAY=${EXIT_TIME_DISPLAY:-:97}
. "$(dirname "$0")/virtual_display.sh"
start_virtual_display
dir=$(mktemp -d)
for i in $(seq "$runs"); do
  rm -f "$dir/valdron.INI"
  VALDRON_PROFILE=$dir/valdron.INI ${WRAP:-} "$bin" >/dev/null 2>&1 &
  app=$!
  win=$(xdotool search --sync --onlyvisible --name '^VALDRON$' | head -1)
  sleep 0.5
  xdotool windowactivate --sync "$win" >/dev/null 2>&1
  t0=$(date +%s.%N)
  xdotool key alt+F4
  while xdotool search --onlyvisible --name '^VALDRON$' >/dev/null 2>&1; do sleep 0.005; done
  t1=$(date +%s.%N)
  wait "$app"
  t2=$(date +%s.%N)
  echo "run $i: window gone $(echo "$t1 - $t0" | bc) s after the key," \
    "process ended $(echo "$t2 - $t1" | bc) s after the window"
done
rm -rf "$dir"
stop_virtual_display
