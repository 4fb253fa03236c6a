# Sourced by the window benchmarks: an Xvfb of its own with openbox on DISPLAY, ended by
# stop_virtual_display.
start_virtual_display() {
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 >/dev/null 2>&1 &
  virtual_display_xvfb=$!
  sleep 1
  openbox >/dev/null 2>&1 &
  virtual_display_wm=$!
  sleep 1
}

stop_virtual_display() {
  kill "$virtual_display_wm" "$virtual_display_xvfb"
}
