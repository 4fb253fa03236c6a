#!/usr/bin/env bash
# How long the window program computes an isotope distribution: from Enter in the formula field
# until the program stops using the processor (the result list or the message is up by then),
# with its processor time beside it. Runs under its own Xvfb with openbox; needs xdotool and bc.
# Times are as fine as the kernel's clock ticks (10 ms).
#   bench/window_isotopes.sh build/default/app/valdron Br620O275Hg40S58Tb21 Sn12Hg10
set -u
bin=$1
shift
export DISPLAY=${WINDOW_TIME_DISPLAY:-:96}
. "$(dirname "$0")/virtual_display.sh"
start_virtual_display
dir=$(mktemp -d)
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
for formula in "$@"; do
  rm -f "$dir/valdron.INI"
  VALDRON_PROFILE=$dir/valdron.INI "$bin" >/dev/null 2>&1 &
  app=$!
  win=$(xdotool search --sync --onlyvisible --name '^VALDRON$' | head -1)
  sleep 0.5
  xdotool windowactivate --sync "$win" >/dev/null 2>&1
  xdotool key alt+i
  sleep 0.2
  xdotool key alt+f
  xdotool type --delay 5 "$formula"
  sleep 0.5
  before=$(ticks "$app")
  last=$before
  t0=$(date +%s.%N)
  t1=$t0
  xdotool key Return
  # Idle for 0.4 s means done: a computation pumps its events but never waits.
  while now=$(date +%s.%N); [ "$(echo "$now - $t1 < 0.4" | bc)" = 1 ]; do
    t=$(ticks "$app")
    if [ "$t" != "$last" ]; then
      last=$t
      t1=$now
    fi
    sleep 0.005
  done
  echo "$formula: $(echo "$t1 - $t0" | bc) s after Enter, $(((last - before) * 10)) ms of processor time"
  kill "$app"
  wait "$app" 2>/dev/null
done
rm -rf "$dir"
stop_virtual_display
