#!/usr/bin/env bash
# orvex-build against makensis on the same payload, in one run: real files of
# this machine (from /usr/lib and /usr/share, 220 MB or more, over 2,500
# files), both with zlib, makensis not solid. Prints the ratio of the wall
# times (goal: orvex-build at least 4x faster) and of the output sizes
# (goal: orvex-build no larger).
#   bench/build_vs_makensis.sh [BUILD_DIR]
# ORVEX_THREADS=N limits orvex-build to N threads (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
orvex_build="$build/orvex-build"
stub="$build/windows/orvex-stub.exe"
for tool in "$orvex_build" "$stub"; do
  [ -e "$tool" ] || { echo "bench: $tool is missing; run scripts/build.sh first" >&2; exit 1; }
done
command -v makensis >/dev/null || { echo "bench: makensis is missing (apt-get install nsis)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
payload="$work/payload"
mkdir -p "$payload"

# A fixed selection: regular files in name order, plain names only (both
# tools take them as they are), each below 16 MB, until both minimums hold.
python3 - "$payload" <<'PY'
import os, re, shutil, sys
dest = sys.argv[1]
plain = re.compile(r'^[A-Za-z0-9._+-]+$')
total = count = 0
for top in ("/usr/lib", "/usr/share"):
    for dirpath, dirnames, filenames in os.walk(top):
        dirnames.sort()
        if not all(plain.match(p) for p in dirpath.split("/")[1:]):
            dirnames[:] = []
            continue
        for name in sorted(filenames):
            src = os.path.join(dirpath, name)
            if not plain.match(name) or os.path.islink(src) or not os.path.isfile(src):
                continue
            size = os.path.getsize(src)
            if size > 16 << 20 or not os.access(src, os.R_OK):
                continue
            target = os.path.join(dest, os.path.relpath(src, "/usr"))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            try:
                shutil.copyfile(src, target)
            except OSError:
                continue
            total += size
            count += 1
            if total >= 220e6 and count >= 2500:
                print(f"payload: {count} files, {total / 1e6:.1f} MB", file=sys.stderr)
                sys.exit(0)
print(f"payload: only {count} files, {total / 1e6:.1f} MB found", file=sys.stderr)
sys.exit(1)
PY

cat > "$work/bench.toml" <<'TOML'
[product]
name = "Bench"

[build]
payload = "payload"
compression = "zlib"
level = 9
output = "orvex.exe"

[[files]]
source = "**"
TOML

cat > "$work/bench.nsi" <<'NSI'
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

# Warm the page cache so that neither tool pays for the first read.
cat $(find "$payload" -type f) >/dev/null

now() { date +%s.%N; }
t0=$(now)
"$orvex_build" "$work/bench.toml" --stub "$stub" --quiet ${ORVEX_THREADS:+-j "$ORVEX_THREADS"}
t1=$(now)
(cd "$work" && makensis -V1 bench.nsi >/dev/null)
t2=$(now)

orvex_size=$(stat -c %s "$work/orvex.exe")
nsis_size=$(stat -c %s "$work/nsis.exe")
python3 - "$t0" "$t1" "$t2" "$orvex_size" "$nsis_size" "$(nproc)" <<'PY'
import os, sys
t0, t1, t2 = map(float, sys.argv[1:4])
orvex_size, nsis_size, cores = int(sys.argv[4]), int(sys.argv[5]), sys.argv[6]
orvex_time, nsis_time = t1 - t0, t2 - t1
print(f"cores: {cores}, orvex-build threads: {os.environ.get('ORVEX_THREADS') or cores}")
print(f"orvex-build: {orvex_time:7.2f} s  {orvex_size:>12,} bytes")
print(f"makensis:    {nsis_time:7.2f} s  {nsis_size:>12,} bytes")
print(f"speed: orvex-build is {nsis_time / orvex_time:.2f}x faster (goal: at least 4x)")
print(f"size:  orvex-build output is {orvex_size / nsis_size:.3f}x makensis's (goal: at most 1)")
PY
