#!/usr/bin/env bash
# Builds everything, makes the example installer and runs it under Wine.
#   scripts/example.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
"$root/scripts/build.sh" "$build"
"$build/orvex-example" "$build/windows/orvex-stub.exe" "$root/examples/readme.txt" "$build/setup.exe"
harness=("$root/scripts/wine-harness.sh" "$build/windows/wine" "$build/windows/harness")
"${harness[0]}" start "${harness[@]:1}" >/dev/null
trap '"${harness[0]}" stop "${harness[@]:1}" >/dev/null' EXIT
set +e
"$build/windows/wine-run" "$build/setup.exe"
code=$?
set -e
echo "setup.exe exited with $code"
exit $code
