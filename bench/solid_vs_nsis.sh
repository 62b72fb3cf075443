#!/usr/bin/env bash
# Solid LZMA against NSIS `SetCompressor /SOLID lzma` on one payload of real
# files, in one run; zlib and bzip2 rows beside them. Run on demand; not
# part of ctest.
#   bench/solid_vs_nsis.sh [BUILD_DIR] [ROUNDS] [MEGABYTES]
# The payload is the install benchmarks' selection (bench/select_files.sh,
# by default 336 MB). Each builder runs once on all cores and once on two
# (taskset -c 0,1); then, in ROUNDS alternating rounds (default 3), the
# engine installs each orvex setup (the probe's install mode) and the NSIS
# installer runs `/S /D=FOLDER`, all under Wine. Prints the output sizes,
# the build wall and CPU times and peak memory (/usr/bin/time), the median
# install wall times, the installing process's peak resident size and its
# private peak (bench/private_peak.py), and the ratios against the goals.
# ORVEX_LZMA sets the orvex LZMA project's build keys (default: level 9, a
# 16 MiB dictionary, solid blocks).
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
rounds=${2:-3}
megabytes=${3:-336}
lzma_keys=${ORVEX_LZMA:-$'level = 9\ndictionary = "16m"\nsolid = true'}
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "solid_vs_nsis: ROUNDS must be a positive number" >&2; exit 2; }
[[ $megabytes =~ ^[1-9][0-9]*$ ]] || { echo "solid_vs_nsis: MEGABYTES must be a positive number" >&2; exit 2; }
# shellcheck source=bench/wizard_bench.sh
. "$root/bench/wizard_bench.sh"
wizard_bench_setup solid_vs_nsis "$build/bench/solid-nsis" makensis wine Xvfb python3 bc taskset
# shellcheck source=bench/install_bench.sh
. "$root/bench/install_bench.sh"
probe=$build/windows/orvex-probe.exe
[ -f "$probe" ] || { echo "solid_vs_nsis: $probe is missing; build first" >&2; exit 1; }
out=$work/out

echo "== payload"
# shellcheck source=bench/select_files.sh
. "$root/bench/select_files.sh"
list=$work/payload-$megabytes.list
[ -s "$list" ] || select_files $((megabytes * 1000000)) 5700 "$list"
copy_payload "$list" "$work/payload"
files=$(find "$work/payload" -type f | wc -l)
printf '  %d files, %.1f MB\n' "$files" "$(find "$work/payload" -type f -printf '%s\n' | awk '{ s += $1 } END { print s / 1e6 }')"

# orvex_project NAME BUILD_KEYS
orvex_project() {
  cat > "$work/$1.toml" <<TOML
[product]
name = "Bench"
default_folder = "#Program Files#\\\\Bench"

[build]
payload = "$work/payload"
output = "$1.exe"
$2

# NSIS writes no uninstaller here either.
[uninstaller]
enabled = false

[[files]]
source = "**"
TOML
}
orvex_project lzma $'compression = "lzma"\n'"$lzma_keys"
orvex_project zlib $'compression = "zlib"\nlevel = 9'
orvex_project bzip2 $'compression = "bzip2"\nlevel = 9'
cat > "$work/nsis.nsi" <<NSI
Name "Bench"
OutFile "nsis.exe"
SetCompressor /SOLID lzma
RequestExecutionLevel user
InstallDir "\$PROGRAMFILES\\Bench"
Section
  SetOutPath "\$INSTDIR"
  File /r "$work/payload/*"
SectionEnd
NSI

builders="lzma zlib bzip2 nsis"
declare -A built
build_one() {  # NAME [taskset prefix...]
  local name=$1
  shift
  rm -f "$work/$name.exe"
  if [ "$name" = nsis ]; then
    (cd "$work" && run_measured "$work/build-$name.log" "$@" makensis -V1 nsis.nsi)
  else
    run_measured "$work/build-$name.log" "$@" "$orvex_build" "$work/$name.toml" --stub "$stub" --quiet
  fi
}
echo "== builds (all cores, then two)"
for name in $builders; do
  built[$name.all]=$(build_one "$name")
  built[$name.two]=$(build_one "$name" taskset -c 0,1)
  built[$name.size]=$(stat -c %s "$work/$name.exe")
  echo "  $name: ${built[$name.all]%% *} s, two cores ${built[$name.two]%% *} s, ${built[$name.size]} bytes"
done

export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
harness=$root/scripts/wine-harness.sh
private_peak=$root/bench/private_peak.py
"$harness" start "$prefix" "$state" >/dev/null || { echo "solid_vs_nsis: the Wine harness did not start" >&2; exit 1; }
trap 'rm -rf "$out"; "$harness" stop "$prefix" "$state" >/dev/null' EXIT
DISPLAY=$(cat "$state/display"); export DISPLAY
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# install_one NAME: installs into a fresh folder, checks the count, prints
# "wall cpu peak_kb private_kb".
install_one() {
  local folder=$out/$1 log=$work/install-$1.log n r
  rm -rf "$out"; mkdir -p "$out"; sync
  if [ "$1" = nsis ]; then
    r=$(run_measured "$log" "$private_peak" "$log.private" wine "$work/nsis.exe" /S "/D=$(winpath "$folder")")
  else
    r=$(run_measured "$log" "$private_peak" "$log.private" wine "$probe" "$(winpath "$work/$1.exe")" install --dir "$(winpath "$folder")")
    grep -q '"result_code":0,' "$work/install-$1.log" ||
      { echo "solid_vs_nsis: the engine failed on $1" >&2; head -c 400 "$work/install-$1.log" >&2; return 1; }
  fi
  n=$(find "$folder" -type f | wc -l)
  [ "$n" = "$files" ] || { echo "solid_vs_nsis: $1 left $n files of $files" >&2; return 1; }
  echo "$r $(cat "$log.private")"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
declare -A installs
echo "== warm-up"
for name in $builders; do install_one "$name" >/dev/null; done
echo "== $rounds install rounds"
for round in $(seq "$rounds"); do
  order=$builders
  ((round % 2)) || order=$(echo "$builders" | tr ' ' '\n' | tac | tr '\n' ' ')
  line="  round $round:"
  for name in $order; do
    r=$(install_one "$name")
    installs[$name]+="$r"$'\n'
    line+=" $name ${r%% *} s"
  done
  echo "$line"
done
install_column() { printf '%s' "${installs[$1]}" | awk -v n="$2" 'NF { print $n }' | median; }

ratio() { echo "$1 / $2" | bc -l; }
field() { echo "$1" | awk -v n="$2" '{ print $n }'; }
printf '\n| setup | bytes | build wall, %d cores (s) | CPU (s) | peak MiB | build wall, 2 cores (s) | install wall (s) | install peak (KB) | install private peak (KB) |\n| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n' "$(nproc)"
for name in $builders; do
  label=$(case $name in lzma) echo "orvex, solid LZMA";; zlib) echo "orvex, zlib 9";; bzip2) echo "orvex, bzip2 9";; nsis) echo "NSIS, /SOLID lzma";; esac)
  printf '| %s | %s | %s | %s | %d | %s | %s | %s | %s |\n' "$label" "${built[$name.size]}" \
    "$(field "${built[$name.all]}" 1)" "$(field "${built[$name.all]}" 2)" \
    "$(( $(field "${built[$name.all]}" 3) / 1024 ))" "$(field "${built[$name.two]}" 1)" \
    "$(install_column "$name" 1)" "$(install_column "$name" 3)" "$(install_column "$name" 4)"
done
dictionary=$("$orvex_build" inspect --json "$work/lzma.exe" |
  python3 -c 'import json, sys; print(max([0] + [e.get("dictionary", 0) for e in json.load(sys.stdin)["entries"]]))')
printf '\n| goal | measured | met |\n| --- | --- | --- |\n'
goal() { printf '| %s | %.3f | %s |\n' "$1" "$2" "$(echo "$2 $3" | awk '{ print ($1 '"$4"' $2) ? "yes" : "no" }')"; }
goal "size, orvex solid LZMA / NSIS solid LZMA (<= 0.95)" "$(ratio "${built[lzma.size]}" "${built[nsis.size]}")" 0.95 "<="
goal "build wall, makensis / orvex, all cores (>= 10)" "$(ratio "$(field "${built[nsis.all]}" 1)" "$(field "${built[lzma.all]}" 1)")" 10 ">="
goal "build wall, makensis / orvex, two cores (> 1)" "$(ratio "$(field "${built[nsis.two]}" 1)" "$(field "${built[lzma.two]}" 1)")" 1 ">"
goal "install wall, orvex / NSIS /S (<= 1.0)" "$(ratio "$(install_column lzma 1)" "$(install_column nsis 1)")" 1 "<="
# The engine's memory is the installing process's private memory (what
# Windows counts as its private bytes); the resident size also holds the
# images of Wine's own libraries, shown for comparison.
goal "engine's private peak memory / (dictionary + 16 MiB) (<= 1.0)" "$(ratio "$(install_column lzma 4)" "$(( dictionary / 1024 + 16384 ))")" 1 "<="
goal "installing process's resident peak / (dictionary + 16 MiB), Wine's libraries included" "$(ratio "$(install_column lzma 3)" "$(( dictionary / 1024 + 16384 ))")" 1 "<="
echo "  the largest dictionary of the LZMA setup: $dictionary bytes"
