#!/usr/bin/env bash
# Runs one window test as a user's desktop has it: on an X display of its own
# with a window manager (openbox), so frames, placement, the stacking order
# and window activation are the window manager's, not bare Xvfb's. The rest
# of the test run shares a display without one.
#   with_window_manager.sh PROGRAM [ARGS...]
# WM_SCREEN sets the screen (default 1600x1200x24), for the windows of a
# small one.
set -euo pipefail

if ! command -v openbox >/dev/null || ! command -v xprop >/dev/null; then
  echo "with_window_manager: openbox and xprop are needed (scripts/install-deps.sh)" >&2
  exit 1
fi

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
finish() {
  [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

# Waits up to thirty seconds for a condition (a command) to hold: a loaded
# machine may take that long to start a server.
wait_for() {
  local tries=600
  until "$@"; do
    tries=$((tries - 1))
    if [[ $tries -le 0 ]]; then return 1; fi
    sleep 0.05
  done
}

# The server picks a free display and writes its number when it accepts clients.
Xvfb -displayfd 3 -screen 0 "${WM_SCREEN:-1600x1200x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display_written() { [[ -s "$work/display" ]]; }
if ! wait_for display_written; then
  echo "with_window_manager: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

# A window manager announces itself on the root window once it manages it.
# One that gave up (it may find the new server not yet ready for it) is
# started again, a few times at most.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
wm_up_or_gone() { wm_running || ! kill -0 "$wm_pid" 2>/dev/null; }
for attempt in 1 2 3; do
  openbox --sm-disable >>"$work/wm.log" 2>&1 &
  wm_pid=$!
  wait_for wm_up_or_gone || true
  if wm_running; then break; fi
  kill "$wm_pid" 2>/dev/null || true
  wait "$wm_pid" 2>/dev/null || true
  wm_pid=""
done
if ! wm_running; then
  echo "with_window_manager: openbox did not take the display" >&2
  cat "$work/wm.log" >&2
  exit 1
fi

export QT_QPA_PLATFORM=xcb
status=0
"$@" || status=$?
exit $status
