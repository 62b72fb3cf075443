#!/usr/bin/env bash
# Many files in one folder: the engine against NSIS under Wine, in one run.
# Run on demand; not part of ctest.
#   bench/flat_folder.sh [BUILD_DIR] [COUNTS]
# For each count (default "1000 2000 4000") a payload of that many small
# files (4 KB slices of real text, every one different) in one folder is
# packed by orvex-build and by makensis; the engine installs it (the probe's
# install mode), NSIS runs `/S /D=FOLDER`. Prints the wall times, the time
# per file, how both grow against the first count, and their ratio. Under
# Wine every name that does not exist yet is looked for through the whole
# folder (names are compared without case), so each such look grows with the
# folder: what grows faster than the count is the number of those looks per
# file. ORVEX_PROBE=FILE measures another build's probe.
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
counts=${2:-1000 2000 4000}
# shellcheck source=bench/wizard_bench.sh
. "$root/bench/wizard_bench.sh"
wizard_bench_setup flat_folder "$build/bench/flat-folder" makensis wine Xvfb
# shellcheck source=bench/install_bench.sh
. "$root/bench/install_bench.sh"
probe=${ORVEX_PROBE:-$build/windows/orvex-probe.exe}
[ -f "$probe" ] || { echo "flat_folder: $probe is missing; build first" >&2; exit 1; }
out=$work/out
text=$work/text
if [ ! -s "$text" ]; then
  (set +o pipefail; find /usr/share/doc -name '*.gz' -size +8k 2>/dev/null | head -400 |
     xargs zcat -f 2>/dev/null | head -c 40000000 > "$text")
fi

export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
harness=$root/scripts/wine-harness.sh
"$harness" start "$prefix" "$state" >/dev/null || { echo "flat_folder: the Wine harness did not start" >&2; exit 1; }
trap 'rm -rf "$out"; "$harness" stop "$prefix" "$state" >/dev/null' EXIT
DISPLAY=$(cat "$state/display"); export DISPLAY
winpath() { printf 'Z:%s' "${1//\//\\}"; }

wall() {  # COMMAND...: seconds
  rm -rf "$out"; mkdir -p "$out"; sync
  local start end
  start=$EPOCHREALTIME
  "$@" >"$work/last.log" 2>&1 || { echo "flat_folder: failed: $*" >&2; tail -c 400 "$work/last.log" >&2; return 1; }
  end=$EPOCHREALTIME
  echo "$end - $start" | bc
}
check() {  # COUNT NAME
  local n
  n=$(find "$out" -type f | wc -l)
  [ "$n" = "$1" ] || { echo "flat_folder: $2 left $n files of $1" >&2; return 1; }
}

printf '| files | orvex (s) | NSIS (s) | orvex ms/file | NSIS ms/file | orvex growth | NSIS growth | orvex/NSIS |\n| --- | --- | --- | --- | --- | --- | --- | --- |\n'
first_o='' first_n='' first_count=''
for count in $counts; do
  payload=$work/flat-$count
  if [ ! -f "$payload.done" ]; then
    rm -rf "$payload"; mkdir -p "$payload"
    for i in $(seq 0 $((count - 1))); do
      name=$payload/f$(printf %05d "$i").txt
      dd if="$text" of="$name" bs=4096 skip=$((i % 9000)) count=1 status=none
      echo "$i" >> "$name"
    done
    touch "$payload.done"
  fi
  bench_packages "$payload" "flat-$count"
  o=$(wall wine "$probe" "$(winpath "$work/flat-$count-orvex.exe")" install --dir "$(winpath "$out")")
  grep -q '"result_code":0,' "$work/last.log" || { echo "flat_folder: the engine failed" >&2; exit 1; }
  check "$count" orvex
  n=$(wall wine "$work/flat-$count-nsis.exe" /S "/D=$(winpath "$out")")
  check "$count" NSIS
  if [ -z "$first_o" ]; then first_o=$o first_n=$n first_count=$count; fi
  # Growth: time per file against time per file at the first count (1.0:
  # linear in the count).
  printf '| %d | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.3f |\n' "$count" "$o" "$n" \
    "$(echo "$o * 1000 / $count" | bc -l)" "$(echo "$n * 1000 / $count" | bc -l)" \
    "$(echo "($o / $count) / ($first_o / $first_count)" | bc -l)" \
    "$(echo "($n / $count) / ($first_n / $first_count)" | bc -l)" "$(echo "$o / $n" | bc -l)"
done
