#!/usr/bin/env bash
# The engine's size by section and by owner, against the 120 KB goal.
#   bench/stub_size.sh [BUILD_DIR]
# Reads the linker map the build writes beside the stub (orvex-stub.map).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
stub=$build/windows/orvex-stub.exe
map=$build/windows/orvex-stub.map
for f in "$stub" "$map"; do
  [ -f "$f" ] || { echo "stub_size: $f is missing; build first" >&2; exit 1; }
done
python3 "$root/bench/stub_owners.py" "$map" "$stub" "$root" $((120 * 1024))
