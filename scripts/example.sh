#!/usr/bin/env bash
# Builds everything, makes the demo setup with orvex-build from
# examples/demo, checks it, and runs it under Wine: the UI driver walks the
# wizard page by page to a finished installation and photographs it; then
# photographs the background example's screen.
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
win() { printf 'Z:%s' "${1//\//\\}"; }
folder='C:\Program Files\Orvex Demo'
# A fresh folder each time: the wizard then asks to make it.
rm -rf "$build/windows/wine/drive_c/Program Files/Orvex Demo"
set +e
"$build/windows/wine-run" "$build/windows/orvex-uidriver.exe" \
  "start \"$(win "$build/setup.exe")\"" \
  "wait-page 0" "shot wizard $(win "$build/setup-welcome.png")" "click bar:1" \
  "wait-page 1" "click bar:1" \
  "wait-page 2" "click page:1002" "click bar:1" \
  "wait-page 3" "type page:1004 $folder" "click bar:1" \
  "wait-box" "answer yes" \
  "wait-page 4" "click bar:1" \
  "wait-page 6" "shot wizard $(win "$build/setup-finish.png")" "uncheck page:1015" "click bar:1" \
  "wait-page 10" "click bar:2" "wait-exit"
code=$?
# The background example (examples/background): its screen, then Cancel.
"$build/windows/wine-run" "$build/windows/orvex-uidriver.exe" \
  "start \"$(win "$build/windows/background/setup.exe")\"" \
  "wait-page 0" "shot screen $(win "$build/setup-background.png")" \
  "click bar:2" "answer yes" "answer ok" "wait-page 10" "click bar:2" "wait-exit" >/dev/null || code=1
set -e
echo "the wizard installed the demo into $folder (screenshots: $build/setup-welcome.png, $build/setup-finish.png);"
echo "the background example: $build/setup-background.png"
exit $code
