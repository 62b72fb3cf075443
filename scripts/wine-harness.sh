#!/usr/bin/env bash
# Starts or stops what the Windows tests run in: an Xvfb display and a
# persistent wineserver with a booted prefix.
#   wine-harness.sh start|stop PREFIX STATE_DIR [DEPTH [SIZE]]
# DEPTH is the display's bits per pixel (default 24). A display of 8 bits
# (256 colours, palettes) gets a prefix of its own: Wine keeps the display
# mode per wineserver, and windows on a 24-bit display would be made for 8.
# SIZE is the screen's WIDTHxHEIGHT (default 1024x768).
# Everything is started with its standard streams detached: Wine's services
# would otherwise keep the test runner's pipes open.
set -u
action=$1 prefix=$2 state=$3 depth=${4:-24} size=${5:-1024x768}
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Xvfb picks a free display number itself and writes it to fd 3 once it
# listens: harnesses started at the same time cannot take the same one.
start_display() {
  rm -f "$state/display.number"
  Xvfb -displayfd 3 -screen 0 "${size}x$depth" -nolisten tcp \
    3>"$state/display.number" </dev/null >/dev/null 2>&1 &
  echo $! > "$state/xvfb.pid"
  for _ in $(seq 200); do
    if [ -s "$state/display.number" ]; then
      echo ":$(cat "$state/display.number")" > "$state/display"
      return 0
    fi
    kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null || break
    sleep 0.05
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
    # A new prefix's registry reaches the disk only when its server saves it
    # (half a minute later, or when it ends). Tests that copy the prefix need
    # it there, so a new prefix's server is ended once and started again.
    if [ ! -f "$prefix/system.reg" ]; then
      wineserver -k </dev/null >/dev/null 2>&1
      wineserver -w </dev/null >/dev/null 2>&1
      for _ in $(seq 100); do [ -f "$prefix/system.reg" ] && [ -f "$prefix/user.reg" ] && break; sleep 0.1; done
      wineserver -p </dev/null >/dev/null 2>&1
      wine wineboot </dev/null >/dev/null 2>&1
    fi
    # Wine links the user's Desktop, Documents and the like to the host's
    # home folder: what tests put there (the demo's desktop shortcut) stays
    # in the prefix instead.
    for link in "$prefix"/drive_c/users/*/*; do
      if [ -L "$link" ]; then rm -f "$link" && mkdir -p "$link"; fi
    done
    echo "wine-harness: prefix $prefix ready on display $DISPLAY ($size, $depth bits per pixel)"
    ;;
  stop)
    wineserver -k </dev/null >/dev/null 2>&1
    if [ -f "$state/xvfb.pid" ]; then kill "$(cat "$state/xvfb.pid")" 2>/dev/null; rm -f "$state/xvfb.pid"; fi
    rm -f "$state/display" "$state/display.number"
    echo "wine-harness: stopped"
    ;;
  *) echo "usage: $0 start|stop PREFIX STATE_DIR [DEPTH [SIZE]]" >&2; exit 2 ;;
esac
