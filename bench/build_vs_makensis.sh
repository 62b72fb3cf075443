#!/usr/bin/env bash
# orvex-build against makensis on the same payloads, in one run, at all
# cores and at two (taskset -c 0,1): wall time, CPU time, peak memory
# (/usr/bin/time), output size, and the ratios against the goals: at least
# 20x faster on all cores (16), 4x on two, peak memory at most 256 MiB
# whatever the payload. Both use zlib (orvex-build level 9, makensis not
# solid).
#   bench/build_vs_makensis.sh [BUILD_DIR] [ROUNDS]
# Payloads: real files of this machine picked by bench/select_files.sh
# (336 MB, at least 5,700 files), and one generated file just below 2 GiB
# (the memory bound; ORVEX_BENCH_LARGE=0 leaves it out; makensis refuses a
# file that large, which the table shows). Rounds alternate the runs; the
# table shows medians. ORVEX_EARLIER=PROGRAM adds another orvex-build (an
# earlier one, say) to the rounds on the real payload.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
rounds=${2:-3}
orvex_build=$build/orvex-build
earlier=${ORVEX_EARLIER:-}
stub="$build/windows/orvex-stub.exe"
for tool in "$orvex_build" "$stub" /usr/bin/time; do
  [ -e "$tool" ] || { echo "bench: $tool is missing (scripts/build.sh; apt-get install time)" >&2; exit 1; }
done
command -v makensis >/dev/null || { echo "bench: makensis is missing (apt-get install nsis)" >&2; exit 1; }
cores=$(nproc)

work=$(mktemp -d "$build/bench-build.XXXXXX")
trap 'rm -rf "$work"' EXIT

. "$root/bench/select_files.sh"

# payload NAME: the project files of both tools for $work/NAME/payload.
projects() {
  cat > "$work/$1/bench.toml" <<'TOML'
[product]
name = "Bench"

[build]
payload = "payload"
compression = "zlib"
level = 9
output = "orvex.exe"

# makensis adds no uninstaller here either.
[uninstaller]
enabled = false

[[files]]
source = "**"
TOML
  cat > "$work/$1/bench.nsi" <<'NSI'
Name "Bench"
OutFile "nsis.exe"
SetCompressor zlib
RequestExecutionLevel user
InstallDir "$PROGRAMFILES\Bench"
Section
  SetOutPath "$INSTDIR"
  File /r "payload/*"
SectionEnd
NSI
}

echo "== payloads" >&2
mkdir -p "$work/real/payload"
select_files 336000000 5700 "$work/real.list"
tar -C / -cf - -T "$work/real.list" | tar -C "$work/real/payload" -xf -
projects real
echo "real: $(wc -l < "$work/real.list") files, $(du -sb "$work/real/payload" | cut -f1) bytes" >&2
if [ "${ORVEX_BENCH_LARGE:-1}" != 0 ]; then
  # Just below 2 GiB (installed files stay below it): the real payload's
  # files over and over, so that it compresses like real files.
  mkdir -p "$work/large/payload"
  python3 - "$work/real.list" "$work/large/payload/large.bin" <<'PY'
import sys
target = (2 << 30) - (1 << 20)
names = [l.strip() for l in open(sys.argv[1]) if l.strip()]
with open(sys.argv[2], "wb") as out:
    written = 0
    while written < target:
        for n in names:
            data = open("/" + n, "rb").read()[: target - written]
            out.write(data)
            written += len(data)
            if written >= target:
                break
PY
  projects large
  echo "large: one file of $(stat -c %s "$work/large/payload/large.bin") bytes" >&2
fi

# run NAME LABEL COMMAND...: appends "label wall cpu peak_kib size" to
# NAME.runs, or "label failed" with the tool's last message line.
run() {
  local name=$1 label=$2 file=orvex.exe wall user sys peak
  shift 2
  [ "$label" = makensis ] && file=nsis.exe
  rm -f "$work/$name/$file"
  sync
  if ! (cd "$work/$name" && /usr/bin/time -o "$work/time.out" -f '%e %U %S %M' "$@" >"$work/run.err" 2>&1); then
    echo "$label failed $( (grep -i error "$work/run.err" || tail -n 1 "$work/run.err") | tail -n 1)" >> "$work/$name.runs"
    return
  fi
  read -r wall user sys peak < "$work/time.out"
  echo "$label $wall $(echo "$user + $sys" | bc) $peak $(stat -c %s "$work/$name/$file")" >> "$work/$name.runs"
}

measure() {
  local name=$1 n=$2
  # Warm the page cache so that neither tool pays for the first read.
  find "$work/$name/payload" -type f -exec cat {} + >/dev/null
  for ((r = 1; r <= n; r++)); do
    echo "== $name round $r/$n" >&2
    run "$name" orvex-all "$orvex_build" bench.toml --stub "$stub" --quiet
    run "$name" orvex-2 taskset -c 0,1 "$orvex_build" bench.toml --stub "$stub" --quiet -j 2
    run "$name" makensis makensis -V1 bench.nsi
    if [ -n "$earlier" ] && [ "$name" = real ]; then
      run "$name" earlier-all "$earlier" bench.toml --stub "$stub" --quiet
      run "$name" earlier-2 taskset -c 0,1 "$earlier" bench.toml --stub "$stub" --quiet -j 2
    fi
  done
}

measure real "$rounds"
[ -d "$work/large" ] && measure large 1

python3 - "$work" "$cores" <<'PY'
import os, statistics, sys
work, cores = sys.argv[1], int(sys.argv[2])
print(f"cores: {cores}; medians of the rounds; peak memory is the largest resident size")
print(f"{'payload':8} {'run':12} {'wall s':>8} {'CPU s':>8} {'peak MiB':>9} {'output bytes':>14}")
for name in ("real", "large"):
    path = os.path.join(work, name + ".runs")
    if not os.path.exists(path):
        continue
    runs, failed = {}, {}
    for line in open(path):
        label, *v = line.split()
        if v and v[0] == "failed":
            failed[label] = " ".join(v[1:])
        else:
            runs.setdefault(label, []).append([float(x) for x in v])
    med = {k: [statistics.median(c) for c in zip(*v)] for k, v in runs.items()}
    for label in ("orvex-all", "orvex-2", "earlier-all", "earlier-2", "makensis"):
        if label in med:
            wall, cpu, peak, size = med[label]
            print(f"{name:8} {label:12} {wall:8.2f} {cpu:8.2f} {peak / 1024:9.1f} {int(size):>14,}")
        elif label in failed:
            print(f"{name:8} {label:12} failed: {failed[label]}")
    nsis = med.get("makensis")
    for label in ("orvex-all", "orvex-2", "earlier-all", "earlier-2"):
        if label not in med:
            continue
        wall, _, peak, size = med[label]
        goal = 20 if label.endswith("all") else 4
        line = f"{name:8} {label:12} peak {peak / 1024:.0f} MiB (goal <= 256)"
        if nsis:
            line += (f", speed {nsis[0] / wall:.2f}x makensis (goal {goal}x on {16 if goal == 20 else 2} cores),"
                     f" size {size / nsis[3]:.3f}x makensis's")
        print(line)
PY
