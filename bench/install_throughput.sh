#!/usr/bin/env bash
# Install throughput of the engine against a plain zlib loop, both under Wine.
#   bench/install_throughput.sh [BUILD_DIR] [ROUNDS]
# Takes real files of this machine (/usr/lib, /usr/share/doc), packs them
# into a package, then, in alternating rounds, installs it with the engine
# (the probe's install mode: temporary names, size and checksum, putting in
# place) and decodes the same entries to files with a plain zlib loop. Prints
# the ratio of the median wall times, and the engine's peak memory for a
# small and a large payload. Run on demand; it is not part of ctest.
set -euo pipefail
build=$(realpath "${1:-build}")
rounds=${2:-5}
bench=$build/bench
prefix=$bench/wine
state=$bench/harness
mkdir -p "$bench"

probe=$build/windows/orvex-probe.exe
plain=$build/windows/orvex-bench-inflate.exe
packer=$build/orvex-bench-package
for f in "$probe" "$plain" "$packer"; do
  [ -x "$f" ] || [ -f "$f" ] || { echo "missing $f: build first (cmake --build $build)" >&2; exit 1; }
done

winpath() { echo "Z:${1//\//\\}"; }

. "$(dirname "$0")/select_files.sh"

echo "== payloads"
[ -s "$bench/large.list" ] || select_files 220000000 2200 "$bench/large.list"
[ -s "$bench/small.list" ] || head -n 60 "$bench/large.list" > "$bench/small.list"
"$packer" / "$bench/large.list" "$bench/large.pkg" "$bench/large.index"
"$packer" / "$bench/small.list" "$bench/small.pkg" "$bench/small.index"

export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
"$(dirname "$0")/../scripts/wine-harness.sh" start "$prefix" "$state" >/dev/null
trap '"$(dirname "$0")/../scripts/wine-harness.sh" stop "$prefix" "$state" >/dev/null' EXIT
DISPLAY=$(cat "$state/display"); export DISPLAY

out=$bench/out
seconds() { date +%s.%N; }

# Runs a command, prints its wall time; the output folder is emptied first
# and afterwards, so both sides write into an empty folder.
timed() {
  rm -rf "$out"; mkdir -p "$out"; sync
  local start end
  start=$(seconds)
  "$@" >"$bench/last.log" 2>&1 || { echo "failed: $*" >&2; cat "$bench/last.log" >&2; exit 1; }
  end=$(seconds)
  echo "$end - $start" | bc
}

check_engine() {
  grep -q '"result_code":0,' "$bench/last.log" || { echo "engine install failed" >&2; head -c 400 "$bench/last.log" >&2; exit 1; }
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

plain_run() {  # [OPTIONS...]
  wine "$plain" "$@" "$(winpath "$bench/large.pkg")" "$(winpath "$bench/large.index")" "$(winpath "$out")"
}

echo "== throughput, $rounds rounds of $(wc -l < "$bench/large.list") files"
engine_times=() plain_times=() renamed_times=() pumped_times=()
for round in $(seq "$rounds"); do
  e=$(timed wine "$probe" "$(winpath "$bench/large.pkg")" install --dir "$(winpath "$out")")
  check_engine
  p=$(timed plain_run)
  r=$(timed plain_run --rename)
  q=$(timed plain_run --rename --pump)
  engine_times+=("$e") plain_times+=("$p") renamed_times+=("$r") pumped_times+=("$q")
  printf '  round %d: engine %.2f s, plain loop %.2f s (with temporary names %.2f s, and message checks %.2f s)\n' \
    "$round" "$e" "$p" "$r" "$q"
done
rm -rf "$out"
engine=$(printf '%s\n' "${engine_times[@]}" | median)
plainm=$(printf '%s\n' "${plain_times[@]}" | median)
renamed=$(printf '%s\n' "${renamed_times[@]}" | median)
pumped=$(printf '%s\n' "${pumped_times[@]}" | median)
bytes=$(awk '{ print }' "$bench/large.list" | while read -r f; do stat -c %s "/$f"; done | awk '{ s += $1 } END { print s }')
printf 'engine/plain wall-time ratio: %.3f  (engine %.2f s = %.0f MB/s, plain %.2f s; goal <= 1.15)\n' \
  "$(echo "$engine / $plainm" | bc -l)" "$engine" "$(echo "$bytes / $engine / 1000000" | bc -l)" "$plainm"
printf '  of it, the plain loop with temporary names and renames: %.3f, and message checks per block: %.3f\n' \
  "$(echo "$renamed / $plainm" | bc -l)" "$(echo "$pumped / $plainm" | bc -l)"

echo "== peak memory of the engine (probe process)"
peak() {  # PACKAGE -> kilobytes
  rm -rf "$out"; mkdir -p "$out"
  /usr/bin/time -f '%M' -o "$bench/time.out" wine "$probe" "$(winpath "$1")" install --dir "$(winpath "$out")" >"$bench/last.log" 2>&1
  check_engine
  cat "$bench/time.out"
}
small_kb=$(peak "$bench/small.pkg")
large_kb=$(peak "$bench/large.pkg")
rm -rf "$out"
small_mb=$(du -m "$bench/small.pkg" | cut -f1)
large_mb=$(du -m "$bench/large.pkg" | cut -f1)
printf 'peak resident memory: small payload (%s MB package) %d KB, large payload (%s MB package) %d KB, ratio %.3f (goal: independent of the size)\n' \
  "$small_mb" "$small_kb" "$large_mb" "$large_kb" "$(echo "$large_kb / $small_kb" | bc -l)"
