#!/usr/bin/env bash
# The engine's installation against NSIS and against a plain zlib loop, all
# under Wine, in one run. Run on demand; not part of ctest.
#   bench/install_vs_nsis.sh [BUILD_DIR] [ROUNDS] [MEGABYTES]
# The payload is the install benchmarks' selection of real files
# (bench/select_files.sh), by default about 120 MB. orvex-build packs it
# into a setup (zlib 9), makensis into an installer (zlib, not solid). In
# alternating rounds the engine installs the setup (the probe's install
# mode: the whole installation loop without the wizard's pages), NSIS runs
# `/S /D=FOLDER`, and the plain loop (orvex-bench-inflate) decodes the
# setup's entries into the same files with nothing around the inflate but a
# create, the writes and a close; once more with a temporary name per file
# and its rename ("plain+rename": what keeping the temporary file costs
# however few the calls around it). Prints the medians of wall time, CPU time
# (the Wine process; the wineserver's share is not counted) and peak memory,
# their ratios, and, from one run each under strace, the system calls per
# file. ORVEX_PROBE=FILE measures another build's probe (an earlier revision)
# against the same peers.
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
rounds=${2:-3}
megabytes=${3:-120}
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "install_vs_nsis: ROUNDS must be a positive number" >&2; exit 2; }
[[ $megabytes =~ ^[1-9][0-9]*$ ]] || { echo "install_vs_nsis: MEGABYTES must be a positive number" >&2; exit 2; }
# shellcheck source=bench/wizard_bench.sh
. "$root/bench/wizard_bench.sh"
wizard_bench_setup install_vs_nsis "$build/bench/install-nsis" makensis wine Xvfb strace python3 bc
# shellcheck source=bench/install_bench.sh
. "$root/bench/install_bench.sh"
probe=${ORVEX_PROBE:-$build/windows/orvex-probe.exe}
plain=$build/windows/orvex-bench-inflate.exe
for f in "$probe" "$plain"; do
  [ -f "$f" ] || { echo "install_vs_nsis: $f is missing; build first" >&2; exit 1; }
done
out=$work/out

echo "== payload"
# shellcheck source=bench/select_files.sh
. "$root/bench/select_files.sh"
list=$work/payload-$megabytes.list
[ -s "$list" ] || select_files $((megabytes * 1000000)) $((megabytes * 10)) "$list"
copy_payload "$list" "$work/payload"
files=$(find "$work/payload" -type f | wc -l)
printf '  %d files, %.1f MB\n' "$files" "$(find "$work/payload" -type f -printf '%s\n' | awk '{ s += $1 } END { print s / 1e6 }')"
bench_packages "$work/payload" main
plain_index "$work/main-orvex.exe" "$work/main.index"
printf '  orvex setup %d bytes, NSIS installer %d bytes\n' "$(stat -c %s "$work/main-orvex.exe")" "$(stat -c %s "$work/main-nsis.exe")"

export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
harness=$root/scripts/wine-harness.sh
"$harness" start "$prefix" "$state" >/dev/null || { echo "install_vs_nsis: the Wine harness did not start" >&2; exit 1; }
trap 'rm -rf "$out"; "$harness" stop "$prefix" "$state" >/dev/null' EXIT
DISPLAY=$(cat "$state/display"); export DISPLAY
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# Each side writes into a folder that does not exist yet; the checks count
# what it left.
fresh() { rm -rf "$out"; mkdir -p "$out"; sync; }
check_count() {  # FOLDER NAME
  local n
  n=$(find "$1" -type f | wc -l)
  [ "$n" = "$files" ] || { echo "install_vs_nsis: $2 left $n files of $files" >&2; return 1; }
}
side() {  # NAME MEASURE(run_measured|count_calls)
  local measure=$2 folder=$out/$1
  fresh
  case $1 in
    orvex) "$measure" "$work/orvex.log" wine "$probe" "$(winpath "$work/main-orvex.exe")" install --dir "$(winpath "$folder")"
           grep -q '"result_code":0,' "$work/orvex.log" || { echo "install_vs_nsis: the engine failed" >&2; head -c 400 "$work/orvex.log" >&2; return 1; } ;;
    nsis) "$measure" "$work/nsis.log" wine "$work/main-nsis.exe" /S "/D=$(winpath "$folder")" ;;
    plain) mkdir -p "$folder"
           "$measure" "$work/plain.log" wine "$plain" "$(winpath "$work/main-orvex.exe")" "$(winpath "$work/main.index")" "$(winpath "$folder")" ;;
    renamed) mkdir -p "$folder"
           "$measure" "$work/renamed.log" wine "$plain" --rename "$(winpath "$work/main-orvex.exe")" "$(winpath "$work/main.index")" "$(winpath "$folder")" ;;
  esac
  check_count "$folder" "$1"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
declare -A results
echo "== warm-up"
for s in orvex nsis plain renamed; do side $s run_measured >/dev/null; done
echo "== $rounds rounds"
for round in $(seq "$rounds"); do
  order="orvex nsis plain renamed"
  ((round % 2)) || order="renamed plain nsis orvex"
  line="  round $round:"
  for s in $order; do
    r=$(side $s run_measured)
    results[$s]+="$r"$'\n'
    line+=" $s ${r%% *} s"
  done
  echo "$line"
done
column() {  # SIDE N: the median of the Nth figure
  printf '%s' "${results[$1]}" | awk -v n="$2" 'NF { print $n }' | median
}
echo "== system calls (one run each under strace -f -c)"
declare -A calls
for s in orvex nsis plain renamed; do calls[$s]=$(side $s count_calls); done

ratio() { echo "$1 / $2" | bc -l; }
printf '\n| figure | orvex | NSIS | plain loop | plain+rename | orvex/NSIS | orvex/plain | orvex/plain+rename |\n| --- | --- | --- | --- | --- | --- | --- | --- |\n'
for n in 1 2 3; do
  label=$(case $n in 1) echo "wall (s)";; 2) echo "CPU, Wine process (s)";; 3) echo "peak memory (KB)";; esac)
  o=$(column orvex $n) ns=$(column nsis $n) p=$(column plain $n) r=$(column renamed $n)
  printf '| %s | %s | %s | %s | %s | %.3f | %.3f | %.3f |\n' "$label" "$o" "$ns" "$p" "$r" \
    "$(ratio "$o" "$ns")" "$(ratio "$o" "$p")" "$(ratio "$o" "$r")"
done
# The same ratios taken round by round (each round runs all sides back to
# back), then their median: steadier than a ratio of medians on a machine
# whose load drifts between rounds.
paired() {  # SIDE PEER: the median of the rounds' wall time ratios
  paste -d' ' <(printf '%s' "${results[$1]}" | awk 'NF { print $1 }') \
              <(printf '%s' "${results[$2]}" | awk 'NF { print $1 }') |
    awk '{ printf "%.4f\n", $1 / $2 }' | median
}
printf '| wall, median of the rounds'"'"' ratios | | | | | %.3f | %.3f | %.3f |\n' \
  "$(paired orvex nsis)" "$(paired orvex plain)" "$(paired orvex renamed)"
total() { echo "${calls[$1]%% *}"; }
per_file() { echo "$(total "$1") / $files" | bc -l; }
printf '| system calls per file | %.1f | %.1f | %.1f | %.1f | %.3f | %.3f | %.3f |\n' "$(per_file orvex)" "$(per_file nsis)" \
  "$(per_file plain)" "$(per_file renamed)" "$(ratio "$(total orvex)" "$(total nsis)")" \
  "$(ratio "$(total orvex)" "$(total plain)")" "$(ratio "$(total orvex)" "$(total renamed)")"
for s in orvex nsis plain renamed; do printf '  %s: %s calls in all (%s)\n' "$s" "${calls[$s]%% *}" "${calls[$s]#* }"; done
echo "goals: wall orvex/NSIS <= 0.9, orvex/plain <= 1.3; system calls orvex/plain <= 1.5"
