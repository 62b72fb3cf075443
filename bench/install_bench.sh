# Sourced by the benchmarks that install one payload with the engine and
# with NSIS. Needs $build, $work, $orvex_build and $stub (wizard_bench.sh
# sets them).
#   bench_packages PAYLOAD NAME: orvex-build packs PAYLOAD (all of it, zlib 9)
#     into $work/NAME-orvex.exe, makensis (zlib, not solid) into
#     $work/NAME-nsis.exe.
#   plain_index SETUP INDEX: writes, per item of SETUP, the file offset of its
#     entry, its packed size and its path, for the plain decoding loop.
#   run_measured LOG COMMAND...: runs COMMAND under /usr/bin/time; prints
#     "wall cpu peak_kb" (seconds, seconds of user and system time, KB).
#   count_calls LOG COMMAND...: runs COMMAND under strace -f -c; prints the
#     total of system calls, then the calls of the four that dominate.
bench_packages() {
  local payload=$1 name=$2
  cat > "$work/$name.toml" <<TOML
[product]
name = "Bench"
default_folder = "#Program Files#\\\\Bench"

[build]
payload = "$payload"
compression = "zlib"
level = 9
output = "$name-orvex.exe"

# NSIS writes no uninstaller here either.
[uninstaller]
enabled = false

[[files]]
source = "**"
TOML
  cat > "$work/$name.nsi" <<NSI
Name "Bench"
OutFile "$name-nsis.exe"
SetCompressor zlib
RequestExecutionLevel user
InstallDir "\$PROGRAMFILES\\Bench"
Section
  SetOutPath "\$INSTDIR"
  File /r "$payload/*"
SectionEnd
NSI
  "$orvex_build" "$work/$name.toml" --stub "$stub" --quiet ||
    { echo "bench: orvex-build failed" >&2; return 1; }
  (cd "$work" && makensis -V1 "$name.nsi" >/dev/null) || { echo "bench: makensis failed" >&2; return 1; }
}

plain_index() {
  "$orvex_build" inspect --json "$1" | python3 -c '
import json, sys
j = json.load(sys.stdin)
for item in j["languages"][0]["items"]:
    if item["packed_size"]:
        print(j["data_start"] + item["data_offset"], item["packed_size"], item["strings"]["relative_path"])
' > "$2"
}

run_measured() {
  local log=$1
  shift
  /usr/bin/time -f '%e %U %S %M' -o "$log.time" "$@" >"$log" 2>&1 ||
    { echo "bench: failed: $*" >&2; tail -c 600 "$log" >&2; return 1; }
  awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$log.time"
}

count_calls() {
  local log=$1
  shift
  strace -f -c -o "$log.strace" "$@" >"$log" 2>&1 ||
    { echo "bench: failed under strace: $*" >&2; tail -c 600 "$log" >&2; return 1; }
  awk '$NF == "total" { total = $4 }
       $NF ~ /^(statx|newfstatat|openat|getdents64|sched_yield)$/ { calls[$NF] += $4 }
       END { printf "%d statx:%d openat:%d getdents64:%d sched_yield:%d\n", total,
             calls["statx"] + calls["newfstatat"], calls["openat"], calls["getdents64"], calls["sched_yield"] }' "$log.strace"
}
