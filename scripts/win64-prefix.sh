#!/usr/bin/env bash
# Runs a Windows program in the build tree's 64-bit prefix (WINEARCH=win64),
# where a 64-bit product is installed as on 64-bit Windows. The prefix is
# made on the first run and kept; its wineserver runs for the program only.
#   win64-prefix.sh PREFIX STATE_DIR PROGRAM [ARG]...
# STATE_DIR is the harness's (its Xvfb display).
set -u
prefix=$1 state=$2
shift 2
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ -f "$state/display" ]; then DISPLAY=$(cat "$state/display"); export DISPLAY; fi
mkdir -p "$prefix"
fresh=0
[ -f "$prefix/system.reg" ] || fresh=1
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1
# As in the 32-bit prefix: no window manager, so windows draw their own frames.
[ "$fresh" = 1 ] &&
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1

out=$(mktemp "${TMPDIR:-/tmp}/orvex-win64.XXXXXX") || exit 1
wine "$@" >"$out" 2>&1
code=$?
cat "$out"
rm -f "$out"
wineserver -k </dev/null >/dev/null 2>&1
exit $code
