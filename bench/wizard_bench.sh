# Sourced by the wizard benchmarks. wizard_bench_setup NAME WORK TOOL...
# sets the paths a benchmark uses (work, prefix, state, orvex_build, stub,
# driver), checks that the build and the tools are there (bash 5 for
# EPOCHREALTIME among them) and makes the work folder. Messages start with
# NAME.
wizard_bench_setup() {
  local name=$1 f tool
  work=$2
  shift 2
  prefix=$work/wine
  state=$work/harness
  orvex_build=$build/orvex-build
  stub=$build/windows/orvex-stub.exe
  driver=$build/windows/orvex-uidriver.exe
  for f in "$orvex_build" "$stub" "$driver"; do
    [ -e "$f" ] || { echo "$name: $f is missing; run scripts/build.sh $build first" >&2; exit 1; }
  done
  for tool in "$@"; do
    command -v "$tool" >/dev/null ||
      { echo "$name: $tool is missing; run scripts/bootstrap.sh (Debian packages nsis, wine, xvfb)" >&2; exit 1; }
  done
  ((BASH_VERSINFO[0] >= 5)) || { echo "$name: needs bash 5 (EPOCHREALTIME)" >&2; exit 1; }
  mkdir -p "$work"
}
