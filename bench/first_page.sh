#!/usr/bin/env bash
# Time from process start to the first wizard page, under Wine: a package of
# 16 languages x 5,000 items against a small one (1 language, 10 items),
# side by side in alternating rounds. Prints the median of each and their
# ratio. Run on demand; it is not part of ctest.
#   bench/first_page.sh [BUILD_DIR] [ROUNDS]
# The UI driver starts setup.exe and waits for the welcome page
# (`wait-page 0`: the page dialog visible in the wizard); the time runs from
# the driver's line before `start` to its `ok page 0`, so the driver's own
# start under Wine is not counted. The driver polls every 20 ms. Each run is
# then cancelled through the wizard. Wine runs in a prefix of its own,
# BUILD_DIR/bench/first-page/wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
rounds=${2:-15}
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "first_page: ROUNDS must be a positive number" >&2; exit 2; }
# shellcheck source=bench/wizard_bench.sh
. "$root/bench/wizard_bench.sh"
wizard_bench_setup first_page "$build/bench/first-page" wine Xvfb python3 timeout bc

# Projects: the same wizard, differing only in languages and items. The
# payload files have distinct contents so that every item has its own entry.
echo "== packages"
python3 - "$work" <<'PY'
import os, sys
work = sys.argv[1]
# code, base, code page: en, fr and de have built-in texts.
languages = [("en", None, 1252), ("fr", None, 1252), ("de", None, 1252),
             ("nl", "en", 1252), ("es", "en", 1252), ("it", "en", 1252),
             ("pt", "en", 1252), ("sv", "en", 1252), ("da", "en", 1252),
             ("fi", "en", 1252), ("no", "en", 1252), ("pl", "en", 1250),
             ("cs", "en", 1250), ("hu", "en", 1250), ("ru", "en", 1251),
             ("el", "en", 1253)]
# Three kinds of files, each matched by its own pattern.
kinds = [("bin", "dll", 0.1), ("data", "dat", 0.5), ("docs", "txt", 0.4)]

def project(name, langs, items):
    folder = os.path.join(work, name)
    payload = os.path.join(folder, "payload")
    n = 0
    for top, ext, share in kinds:
        count = round(items * share)
        for i in range(count):
            d = os.path.join(payload, top, "group%02d" % (i // 100))
            os.makedirs(d, exist_ok=True)
            with open(os.path.join(d, "file%04d.%s" % (i, ext)), "w") as f:
                f.write(("%s item %d of %d\n" % (top, i, count)) * (3 + i % 7))
            n += 1
    assert n == items, (n, items)
    toml = ['[product]', 'name = "Bench"', 'default_folder = "#Program Files#\\\\Bench"', '']
    for code, base, cp in langs:
        toml += ['[[language]]', 'code = "%s"' % code]
        if base:
            toml += ['base = "%s"' % base, 'code_page = %d' % cp]
        toml.append('')
    toml += ['[build]', 'payload = "payload"', 'compression = "zlib"', 'level = 9',
             'output = "setup.exe"', '']
    for top, ext, _ in kinds:
        toml += ['[[files]]', 'source = "%s/**/*.%s"' % (top, ext), 'destination = "%s"' % top, '']
    with open(os.path.join(folder, "bench.toml"), "w") as f:
        f.write("\n".join(toml))

for name in ("large", "small"):
    p = os.path.join(work, name)
    if os.path.isdir(p):
        import shutil
        shutil.rmtree(p)
project("large", languages, 5000)
project("small", languages[:1], 10)
PY
for name in large small; do
  "$orvex_build" "$work/$name/bench.toml" --stub "$stub" --quiet --json > "$work/$name/build.json" ||
    { echo "first_page: orvex-build failed on $work/$name/bench.toml" >&2; cat "$work/$name/build.json" >&2; exit 1; }
  python3 - "$work/$name/build.json" "$name" <<'PY'
import json, sys
j = json.load(open(sys.argv[1]))
print(f"  {sys.argv[2]}: {j['languages']} languages, {j['items']} items, {j['files']} files, setup.exe {j['size']:,} bytes")
PY
done

export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
harness=$root/scripts/wine-harness.sh
"$harness" start "$prefix" "$state" >/dev/null || { echo "first_page: the Wine harness did not start" >&2; exit 1; }
trap '"$harness" stop "$prefix" "$state" >/dev/null' EXIT
DISPLAY=$(cat "$state/display"); export DISPLAY

winpath() { printf 'Z:%s' "${1//\//\\}"; }

# One run: the driver starts the setup, waits for the welcome page, then
# cancels through the wizard (Cancel, Yes, OK, closing page, Close). Every
# driver line is stamped when it arrives; prints the seconds from the line
# before `start` to `ok page 0`.
first_page() {  # NAME
  local log=$work/$1/last.log
  timeout 180 wine "$driver" "timeout 60000" "start \"$(winpath "$work/$1/setup.exe")\"" "wait-page 0" \
      "click bar:2" "wait-box" "answer yes" "wait-box" "answer ok" "wait-page 10" "click bar:2" "wait-exit" \
      2>"$log.err" | while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "${line%$'\r'}"; done > "$log" || true
  grep -q ' ok exit 0$' "$log" || { echo "first_page: the $1 setup's run failed:" >&2; cat "$log" "$log.err" >&2; return 1; }
  awk '$2 == "ok" && $3 == "timeout" { t0 = $1 } $2 == "ok" && $3 == "page" && $4 == "0" && !t1 { t1 = $1 }
       END { printf "%.4f\n", t1 - t0 }' "$log"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "== warm-up"
first_page large >/dev/null
first_page small >/dev/null
echo "== $rounds rounds"
large_times=() small_times=() ratios=()
for round in $(seq "$rounds"); do
  # Alternate which goes first, so neither always follows the other.
  if ((round % 2)); then l=$(first_page large); s=$(first_page small)
  else s=$(first_page small); l=$(first_page large); fi
  large_times+=("$l") small_times+=("$s") ratios+=("$(echo "$l / $s" | bc -l)")
  printf '  round %d: 16 languages x 5,000 items %.3f s, 1 language x 10 items %.3f s, ratio %.3f\n' "$round" "$l" "$s" "${ratios[-1]}"
done
large=$(printf '%s\n' "${large_times[@]}" | median)
small=$(printf '%s\n' "${small_times[@]}" | median)
printf 'time to the first page, medians: 16 languages x 5,000 items %.3f s, 1 language x 10 items %.3f s\n' "$large" "$small"
printf 'ratio large/small: %.3f of the medians, %.3f the median of the rounds'"'"' ratios  (difference %.0f ms)\n' \
  "$(echo "$large / $small" | bc -l)" "$(printf '%s\n' "${ratios[@]}" | median)" "$(echo "($large - $small) * 1000" | bc -l)"
