#!/usr/bin/env bash
# Starts or stops what the Windows tests run in: an Xvfb display and a
# persistent wineserver with a booted prefix.
#   wine-harness.sh start|stop PREFIX STATE_DIR
# Everything is started with its standard streams detached: Wine's services
# would otherwise keep the test runner's pipes open.
set -u
action=$1 prefix=$2 state=$3
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

start_display() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
    echo $! > "$state/xvfb.pid"
    for _ in $(seq 100); do
      [ -e "/tmp/.X11-unix/X$n" ] && { echo ":$n" > "$state/display"; return 0; }
      kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null || break
      sleep 0.05
    done
  done
  echo "wine-harness: no Xvfb display could be started" >&2
  return 1
}

case "$action" in
  start)
    mkdir -p "$state" "$prefix"
    start_display || exit 1
    DISPLAY=$(cat "$state/display"); export DISPLAY
    wineserver -p </dev/null >/dev/null 2>&1
    wine wineboot </dev/null >/dev/null 2>&1
    # No window manager runs on the display: unmanaged windows draw their own
    # frames, and hiding one does not wait 2 s for a manager to withdraw it.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
    echo "wine-harness: prefix $prefix ready on display $DISPLAY"
    ;;
  stop)
    wineserver -k </dev/null >/dev/null 2>&1
    if [ -f "$state/xvfb.pid" ]; then kill "$(cat "$state/xvfb.pid")" 2>/dev/null; rm -f "$state/xvfb.pid"; fi
    rm -f "$state/display"
    echo "wine-harness: stopped"
    ;;
  *) echo "usage: $0 start|stop PREFIX STATE_DIR" >&2; exit 2 ;;
esac
