#!/usr/bin/env bash
# Builds everything, makes the demo setup with orvex-build from
# examples/demo, checks it and runs it under Wine.
#   scripts/example.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
"$root/scripts/build.sh" "$build"
# The build stages examples/demo in $build/windows/demo with the demo program.
"$build/orvex-build" "$build/windows/demo/orvex-demo.toml" -o "$build/setup.exe"
"$build/orvex-build" verify "$build/setup.exe"
harness=("$root/scripts/wine-harness.sh" "$build/windows/wine" "$build/windows/harness")
"${harness[0]}" start "${harness[@]:1}" >/dev/null
trap '"${harness[0]}" stop "${harness[@]:1}" >/dev/null' EXIT
set +e
"$build/windows/wine-run" "$build/setup.exe"
code=$?
set -e
echo "setup.exe exited with $code"
exit $code
