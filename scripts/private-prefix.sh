#!/usr/bin/env bash
# Runs a Windows program in a private copy of the test prefix, for tests
# that restart Windows (under Wine a restart runs the prefix's pending file
# operations and RunOnce commands, and tells every program of the prefix
# that the session ends) or that need a drive mapped before the prefix
# starts: D: is a CD-ROM drive on a folder of the copy.
#   private-prefix.sh PREFIX STATE_DIR NAME PROGRAM [ARG]...
# The copy is PREFIX-NAME; it is removed afterwards.
set -u
prefix=$1 state=$2 name=$3
shift 3
copy="$prefix-$name"
export WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ -f "$state/display" ]; then DISPLAY=$(cat "$state/display"); export DISPLAY; fi

stop() { WINEPREFIX="$copy" wineserver -k </dev/null >/dev/null 2>&1; rm -rf "$copy"; }
stop
# The shared prefix runs on while it is copied: a file that other tests
# remove meanwhile may be missing from the copy.
cp -a "$prefix" "$copy" 2>/dev/null
# Its wineserver also rewrites the registry files now and then (a fresh
# prefix often), and a file is missing or partial while it does: a copy
# without a whole registry starts without the mount manager and services.
# So each file is copied again until a copy equals its source and is whole.
whole_registry() {  # FILE: written to its end
  [ -s "$1" ] && head -c 21 "$1" | grep -q '^WINE REGISTRY Version' && [ -z "$(tail -c 1 "$1")" ]
}
copy_registry() {
  local f tries
  for f in system.reg user.reg userdef.reg; do
    for tries in $(seq 100); do
      if cp "$prefix/$f" "$copy/$f.part" 2>/dev/null && whole_registry "$copy/$f.part" &&
         cmp -s "$prefix/$f" "$copy/$f.part"; then
        mv "$copy/$f.part" "$copy/$f"
        continue 2
      fi
      sleep 0.1
    done
    echo "private-prefix: no whole copy of $prefix/$f" >&2
    return 1
  done
}
copy_registry || { rm -rf "$copy"; exit 1; }
# The same while a server of the copy saves it on its way out.
wait_for_registry() {
  local tries
  for tries in $(seq 100); do
    whole_registry "$copy/system.reg" && whole_registry "$copy/user.reg" && return 0
    sleep 0.1
  done
  return 1
}
export WINEPREFIX="$copy"
mkdir -p "$copy/cdrom"
ln -sfn "$copy/cdrom" "$copy/dosdevices/d:"
# The mount manager reads the drive types when the prefix starts.
wineserver -p </dev/null >/dev/null 2>&1
wine reg add 'HKLM\Software\Wine\Drives' /v d: /d cdrom /f </dev/null >/dev/null 2>&1
wineserver -k </dev/null >/dev/null 2>&1
wineserver -w </dev/null >/dev/null 2>&1
wait_for_registry || { echo "private-prefix: the copy's registry was not saved" >&2; stop; exit 1; }
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1

out=$(mktemp "${TMPDIR:-/tmp}/orvex-private.XXXXXX") || exit 1
wine "$@" >"$out" 2>&1
code=$?
cat "$out"
rm -f "$out"
stop
exit $code
