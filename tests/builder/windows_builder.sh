#!/usr/bin/env bash
# orvex-build.exe under Wine against orvex-build on Linux: each project
# gives both the same setup bytes, and inspect, verify and extract of the
# Windows build agree with the Linux build's.
#   windows_builder.sh WINE_RUN WINDOWS_BUILDER LINUX_BUILDER BIN_DIR PROJECTS SCRATCH
set -uo pipefail
wine_run=$1 windows_builder=$2 linux_builder=$3 bin=$4 projects=$5 scratch=$6
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# A Linux path as Wine names it.
win() { echo "Z:${1//\//\\}"; }
# Wine's console output has CR LF line ends.
on_windows() { "$wine_run" "$(win "$windows_builder")" "$@" | tr -d '\r'; return "${PIPESTATUS[0]}"; }
on_linux() { "$linux_builder" "$@" 2>&1; }
programs=(--stub "$bin/orvex-stub.exe" --uninstaller "$bin/orvex-uninstall.exe")
windows_programs=(--stub "$(win "$bin/orvex-stub.exe")" --uninstaller "$(win "$bin/orvex-uninstall.exe")")

# build NAME PROJECT: setup.exe (and volumes) of each builder in
# $scratch/NAME/{linux,windows}; the threads differ on purpose.
build() {
  local name=$1 project=$2 out=$scratch/$1
  mkdir -p "$out/linux" "$out/windows"
  on_linux "$project" -o "$out/linux/setup.exe" "${programs[@]}" -q -j 1 ||
    fail "$name: the Linux build failed"
  on_windows "$(win "$project")" -o "$(win "$out/windows/setup.exe")" "${windows_programs[@]}" \
    -q -j 3 || fail "$name: the Windows build failed"
  same_files "$name" "$out/linux" "$out/windows"
}

same_files() {
  local list_a list_b
  list_a=$(cd "$2" && find . -type f | sort)
  list_b=$(cd "$3" && find . -type f | sort)
  [ "$list_a" = "$list_b" ] || fail "$1: the builders wrote different files: $list_a / $list_b"
  diff -r "$2" "$3" >/dev/null || fail "$1: the builders' files differ"
}

# compare NAME: each command of both builders on the Windows build, from
# its folder, prints the same (extract with its own separators) and
# extracts the same tree.
compare() {
  local name=$1 dir=$scratch/$1/windows command
  pushd "$dir" >/dev/null || return
  for command in "inspect setup.exe" "inspect setup.exe --json" "verify setup.exe"; do
    # shellcheck disable=SC2086
    [ "$(on_windows $command)" = "$(on_linux $command)" ] ||
      fail "$name: \"$command\" differs:"$'\n'"$(diff <(on_windows $command) <(on_linux $command))"
  done
  local from_windows from_linux
  from_windows=$(on_windows extract setup.exe extract-windows | tr '\\' /)
  from_linux=$(on_linux extract setup.exe extract-linux)
  [ "$from_windows" = "$from_linux" ] || fail "$name: extract lists $from_windows / $from_linux"
  diff -r extract-windows extract-linux >/dev/null || fail "$name: the extracted trees differ"
  popd >/dev/null || return
}

build demo "$bin/demo/orvex-demo.toml" && compare demo
build demo-de "$bin/demo/orvex-demo-de.toml" && compare demo-de
build background "$bin/background/orvex-background.toml" && compare background
build spanned "$bin/spanned/spanned.toml" && compare spanned

# The project written on Windows, in a folder deeper than Windows' 260
# characters, with names beyond ASCII in the payload and in the package.
deep=$scratch/cross-host/$(printf 'p%.0s' {1..100})/$(printf 'q%.0s' {1..100})/$(printf 'r%.0s' {1..60})
payload=$deep/payload/données
mkdir -p "$payload/bin" "$payload/docs/guide" "$payload/docs/brouillons" "$deep/docs" "$deep/out" \
  "$scratch/cross-host/outside"
cp "$projects/cross-host.toml" "$deep/"
printf 'MZ an exercise' >"$payload/bin/Übung.exe"
printf 'MZ a program' >"$payload/bin/app.exe"
touch -d '2020-02-29 12:34:56.789' "$payload/bin/app.exe"
printf 'lisez-moi' >"$payload/docs/lisez-moi.txt"
printf 'guide' >"$payload/docs/guide/a.txt"
printf 'draft' >"$payload/docs/brouillons/draft.txt"
printf 'not to be packed' >"$scratch/cross-host/outside/secret.txt"
ln -s ../../../../../../outside "$payload/docs/ailleurs"
printf 'Licence' >"$deep/docs/licence.txt"
[ ${#payload} -gt 300 ] || fail "cross-host: the payload folder is only ${#payload} characters"
on_linux "$deep/cross-host.toml" "${programs[@]}" -q -j 2 && mv "$deep/out/setup.exe" "$deep/linux.exe" ||
  fail "cross-host: the Linux build failed"
on_windows "$(win "$deep/cross-host.toml")" "${windows_programs[@]}" -q || fail "cross-host: the Windows build failed"
cmp -s "$deep/linux.exe" "$deep/out/setup.exe" || fail "cross-host: the setups differ"
[ -z "$(ls -A "$deep/out" | grep -v '^setup.exe$')" ] || fail "cross-host: left in out: $(ls -A "$deep/out")"
listing=$(on_linux inspect "$deep/out/setup.exe")
grep -q 'bin\\app.exe' <<<"$listing" && grep -q 'docs\\guide\\a.txt' <<<"$listing" &&
  ! grep -q 'secret\|draft' <<<"$listing" || fail "cross-host: packed what it should not:"$'\n'"$listing"
# Names beyond ASCII come out on Windows as the engine there writes them.
on_windows extract "$(win "$deep/out/setup.exe")" "$(win "$deep/x")" -q || fail "cross-host: extract failed"
[ -f "$deep/x/bin/Übung.exe" ] || fail "cross-host: extract wrote $(cd "$deep/x" && find . -type f)"

# A link planted under the partial output's name: neither builder writes
# through it, nor replaces the setup.
ln -s "$scratch/cross-host/outside" "$deep/out/setup.exe.orvex-partial"
for host in linux windows; do
  if [ $host = linux ]; then
    message=$(on_linux "$deep/cross-host.toml" "${programs[@]}" -q)
  else
    message=$(on_windows "$(win "$deep/cross-host.toml")" "${windows_programs[@]}" -q)
  fi
  code=$?
  [ $code -eq 1 ] && grep -q 'a symbolic link is in its place' <<<"$message" ||
    fail "cross-host: the $host build over a planted link ended with $code: $message"
done
cmp -s "$deep/linux.exe" "$deep/out/setup.exe" || fail "cross-host: the setup was replaced"
[ "$(ls "$scratch/cross-host/outside")" = secret.txt ] || fail "cross-host: written through the link"

# Letter case does not tell files apart on Windows: an output named as the
# engine, which is given in capitals, would replace it.
cp "$bin/orvex-stub.exe" "$scratch/engine.exe"
message=$(on_windows "$(win "$deep/cross-host.toml")" --stub "$(win "$scratch/ENGINE.EXE")" \
  -o "$(win "$scratch/engine.exe")" -q)
code=$?
[ $code -eq 1 ] && grep -q 'would overwrite the engine' <<<"$message" ||
  fail "an output named as the engine given in capitals: ended with $code: $message"
cmp -s "$bin/orvex-stub.exe" "$scratch/engine.exe" || fail "the engine was replaced"

# A device or a folder named as the project file is refused at once.
for input in NUL "$(win "$deep")"; do
  message=$(on_windows "$input" -q)
  code=$?
  [ $code -eq 1 ] && grep -q 'not a regular file' <<<"$message" ||
    fail "the project file $input: ended with $code: $message"
done

[ $failures -eq 0 ] && echo "the Windows and the Linux builder agree" || exit 1
