#!/usr/bin/env bash
# A whole installation through the wizard against the NSIS silent install of
# the same payload, under Wine, in one run. Run on demand; not part of ctest.
#   bench/wizard_vs_nsis.sh [BUILD_DIR] [ROUNDS] [MEGABYTES]
# The payload is the install benchmark's selection of real files
# (bench/select_files.sh), by default about 60 MB. orvex-build packs it into
# a setup (zlib 9), makensis into an installer (zlib, not solid). In
# alternating rounds the UI driver walks the setup's wizard (welcome, the
# directory page with the folder typed and made on Yes, confirmation,
# installation, finish, closing) and starts the NSIS installer with
# `/S /D=FOLDER`. Both are timed alike: from the driver's line before
# `start` to its `ok exit 0`. Both folders are compared with the payload
# (file count and bytes each round, contents in the first). Prints the
# medians and their ratio, and the part of the wizard's time spent
# installing (confirmation's Next to the finish page). Wine runs in a prefix
# of its own, BUILD_DIR/bench/wizard-nsis/wine.
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
rounds=${2:-5}
megabytes=${3:-60}
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "wizard_vs_nsis: ROUNDS must be a positive number" >&2; exit 2; }
[[ $megabytes =~ ^[1-9][0-9]*$ ]] || { echo "wizard_vs_nsis: MEGABYTES must be a positive number" >&2; exit 2; }
# shellcheck source=bench/wizard_bench.sh
. "$root/bench/wizard_bench.sh"
wizard_bench_setup wizard_vs_nsis "$build/bench/wizard-nsis" makensis wine Xvfb timeout bc
out=$work/out
rm -rf "$out"

echo "== payload"
. "$root/bench/select_files.sh"
list=$work/payload-$megabytes.list
[ -s "$list" ] || select_files $((megabytes * 1000000)) $((megabytes * 10)) "$list"
payload=$work/payload
copy_payload "$list" "$payload"
files=$(find "$payload" -type f | wc -l)
bytes=$(find "$payload" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
printf '  %d files, %.1f MB\n' "$files" "$(echo "$bytes / 1000000" | bc -l)"

echo "== packages"
# shellcheck source=bench/install_bench.sh
. "$root/bench/install_bench.sh"
bench_packages "$payload" wizard
printf '  orvex setup %d bytes, NSIS installer %d bytes\n' "$(stat -c %s "$work/wizard-orvex.exe")" "$(stat -c %s "$work/wizard-nsis.exe")"

export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
harness=$root/scripts/wine-harness.sh
"$harness" start "$prefix" "$state" >/dev/null || { echo "wizard_vs_nsis: the Wine harness did not start" >&2; exit 1; }
trap 'rm -rf "$out"; "$harness" stop "$prefix" "$state" >/dev/null' EXIT
DISPLAY=$(cat "$state/display"); export DISPLAY

winpath() { printf 'Z:%s' "${1//\//\\}"; }

# Runs the driver with the given commands, every line stamped when it
# arrives, into $work/NAME.log; fails unless the program ended with 0.
drive() {  # NAME COMMAND...
  local name=$1 log=$work/$1.log
  shift
  timeout 900 wine "$driver" "timeout 600000" "$@" 2>"$log.err" |
    while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "${line%$'\r'}"; done > "$log" || true
  grep -q ' ok exit 0$' "$log" || { echo "wizard_vs_nsis: the $name run failed:" >&2; cat "$log" "$log.err" >&2; return 1; }
}

# Seconds between the first line matching A and the first after it matching B.
between() {  # LOG A B
  awk -v a="$2" -v b="$3" '!t0 && $0 ~ a { t0 = $1; next } t0 && !t1 && $0 ~ b { t1 = $1 }
                           END { if (!t0 || !t1) exit 1; printf "%.4f\n", t1 - t0 }' "$1"
}

# The folder holds exactly the payload: count and bytes, and with "full" the contents.
check_tree() {  # FOLDER NAME [full]
  local n b
  n=$(find "$1" -type f | wc -l)
  b=$(find "$1" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
  [ "$n" = "$files" ] && [ "$b" = "$bytes" ] ||
    { echo "wizard_vs_nsis: $2 installed $n files, $b bytes; the payload has $files, $bytes" >&2; return 1; }
  if [ "${3:-}" = full ]; then
    diff -r -q "$payload" "$1" >&2 || { echo "wizard_vs_nsis: $2 installed other contents" >&2; return 1; }
  fi
}

orvex_run() {  # [full]
  local folder=$out/orvex
  rm -rf "$out"; mkdir -p "$out"; sync
  # The folder does not exist: the directory page asks to make it.
  drive orvex "start \"$(winpath "$work/wizard-orvex.exe")\"" \
    "wait-page 0" "click bar:1" \
    "wait-page 3" "type page:1004 $(winpath "$folder")" "click bar:1" \
    "wait-box" "answer yes" \
    "wait-page 4" "click bar:1" \
    "wait-page 6" "click bar:1" \
    "wait-page 10" "click bar:2" "wait-exit"
  check_tree "$folder" "the orvex wizard" "$@"
  local total installing
  total=$(between "$work/orvex.log" ' ok timeout ' ' ok exit 0$')
  installing=$(between "$work/orvex.log" ' ok page 4$' ' ok page 6$')
  echo "$total $installing"
}

nsis_run() {  # [full]
  local folder=$out/nsis
  rm -rf "$out"; mkdir -p "$out"; sync
  drive nsis "start \"$(winpath "$work/wizard-nsis.exe")\" /S /D=$(winpath "$folder")" "wait-exit"
  check_tree "$folder" "the NSIS installer" "$@"
  between "$work/nsis.log" ' ok timeout ' ' ok exit 0$'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "== warm-up (and contents checked)"
orvex_run full >/dev/null
nsis_run full >/dev/null
echo "== $rounds rounds"
orvex_times=() installing_times=() nsis_times=() ratios=()
for round in $(seq "$rounds"); do
  # Alternate which goes first, so neither always follows the other.
  if ((round % 2)); then r=$(orvex_run); n=$(nsis_run)
  else n=$(nsis_run); r=$(orvex_run); fi
  o=${r% *} i=${r#* }
  orvex_times+=("$o") installing_times+=("$i") nsis_times+=("$n") ratios+=("$(echo "$o / $n" | bc -l)")
  printf '  round %d: orvex wizard %.2f s (installing %.2f s), NSIS silent %.2f s, ratio %.3f\n' "$round" "$o" "$i" "$n" "${ratios[-1]}"
done
orvex=$(printf '%s\n' "${orvex_times[@]}" | median)
installing=$(printf '%s\n' "${installing_times[@]}" | median)
nsis=$(printf '%s\n' "${nsis_times[@]}" | median)
printf 'medians: orvex wizard %.2f s (of it installing %.2f s, the rest the pages), NSIS silent %.2f s\n' "$orvex" "$installing" "$nsis"
printf 'ratio orvex/NSIS: %.3f of the medians, %.3f the median of the rounds'"'"' ratios  (installing alone: %.3f)\n' \
  "$(echo "$orvex / $nsis" | bc -l)" "$(printf '%s\n' "${ratios[@]}" | median)" "$(echo "$installing / $nsis" | bc -l)"
