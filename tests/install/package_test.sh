#!/usr/bin/env bash
# The .deb of orvex-build, unpacked into a scratch root, builds the demo with
# its own files only (the same bytes as the build tree's builder with the
# same engine), and its CMake module makes the example project's setup,
# which installs under Wine.
#   tests/install/package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
root=$1 build=$2
out=$build/package-test
wine_run=$build/windows/wine-run
driver=$build/windows/orvex-uidriver.exe
rm -rf "$out"
mkdir -p "$out"
fail() { echo "package test: $*" >&2; exit 1; }

# The package, unpacked as dpkg would put it below /.
(cd "$build" && cpack -G DEB -B "$out/deb" >"$out/cpack.log") || { cat "$out/cpack.log"; fail "cpack failed"; }
deb=$(ls "$out"/deb/*.deb)
# (grep reads all: an early exit would break the pipe under pipefail)
[ "$(dpkg-deb --field "$deb" Package)" = orvex-build ] || fail "no orvex-build package in $deb"
dpkg -x "$deb" "$out/root"
usr=$out/root/usr
for f in bin/orvex-build share/orvex/orvex-stub.exe share/orvex/orvex-uninstall.exe \
         share/orvex/orvex-stub-user.exe share/orvex/orvex-uninstall-user.exe \
         share/orvex/orvex-uidriver.exe share/orvex/orvex-project.schema.json \
         lib/cmake/Orvex/OrvexConfig.cmake \
         lib/cmake/Orvex/OrvexSetup.cmake share/man/man1/orvex-build.1.gz; do
  [ -f "$usr/$f" ] || fail "the package holds no $f"
done
zcat "$usr/share/man/man1/orvex-build.1.gz" >"$out/orvex-build.1"
grep -q '^\.SH "PROJECT FILE"' "$out/orvex-build.1" || fail "the man page has no project-file section"

# The demo, from a copy of its staged folder, with the installed builder
# finding its own engine and uninstaller.
cp -r "$build/windows/demo" "$out/demo"
"$usr/bin/orvex-build" "$out/demo/orvex-demo.toml" -o "$out/installed.exe" --quiet
"$usr/bin/orvex-build" verify "$out/installed.exe" -q
"$build/orvex-build" "$out/demo/orvex-demo.toml" -o "$out/tree.exe" --quiet \
  --stub "$usr/share/orvex/orvex-stub.exe" --uninstaller "$usr/share/orvex/orvex-uninstall.exe"
cmp "$out/installed.exe" "$out/tree.exe" || fail "the installed builder made other bytes"

# The CMake example against the installed module, from a copy (the test
# touches its program).
cp -r "$root/examples/cmake" "$out/hello-src"
cmake -S "$out/hello-src" -B "$out/hello" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_PREFIX_PATH="$usr" >"$out/hello.log"
cmake --build "$out/hello" >>"$out/hello.log" || { cat "$out/hello.log"; fail "the example did not build"; }
setup=$out/hello/hello-setup.exe
[ -f "$setup" ] || fail "the example made no hello-setup.exe"
"$usr/bin/orvex-build" verify "$setup" -q
# Up to date: nothing to do; a changed program: the setup is made again.
cmake --build "$out/hello" -- -n >"$out/dry-run.log"
grep -q 'hello-setup' "$out/dry-run.log" && fail "an up-to-date setup is rebuilt"
sleep 1
echo '/* changed */' >>"$out/hello-src/hello.c"
cmake --build "$out/hello" -- -n >"$out/dry-run.log"
grep -q 'Building the setup' "$out/dry-run.log" || fail "a changed program does not rebuild the setup"
cmake --build "$out/hello" >>"$out/hello.log"

# Installed under Wine through its wizard, accepting every default.
folder='C:\Program Files\Orvex Hello'
prefix_folder="$build/windows/wine/drive_c/Program Files/Orvex Hello"
entry='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvex Hello'
cleanup() {
  rm -rf "$prefix_folder"
  "$wine_run" reg delete "$entry" /f >/dev/null 2>&1 || true
  rm -rf "$build/windows/wine/drive_c/users/"*/"Start Menu/Programs/Orvex Hello" \
         "$build/windows/wine/drive_c/users/"*/"AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Orvex Hello"
}
cleanup
trap cleanup EXIT
win_setup="Z:${setup//\//\\}"
"$wine_run" "$driver" "start \"$win_setup\"" "wait-page 0" "click bar:1" \
  "wait-page 3" "click bar:1" "wait-box" "answer yes" \
  "wait-page 6" "click bar:1" "wait-page 10" "key enter" "wait-exit" >"$out/driver.log" ||
  { cat "$out/driver.log"; fail "the example's setup did not install"; }
grep -q '^ok exit 0' "$out/driver.log" || { cat "$out/driver.log"; fail "the setup ended with an error"; }
cmp "$prefix_folder/bin/hello.exe" "$out/hello/hello.exe" || fail "hello.exe differs"
cmp "$prefix_folder/README.txt" "$out/hello-src/README.txt" || fail "README.txt differs"
[ -f "$prefix_folder/Uninstall.exe" ] || fail "no uninstaller"
"$wine_run" reg query "$entry" /v DisplayVersion >"$out/entry.txt" 2>&1 || true
grep -q '1\.0' "$out/entry.txt" || fail "no entry with its version"

# The installed builder tests the example's setup end to end, with the UI
# driver it finds beside its engine in share/orvex.
XDG_CACHE_HOME="$build/try-cache" "$usr/bin/orvex-build" try "$setup" --quiet \
  --shots "$out/try-shots" >"$out/try.log" 2>&1 ||
  { cat "$out/try.log"; fail "orvex-build try did not pass the example's setup"; }
[ -f "$out/try-shots/index.html" ] || fail "try wrote no page of its pictures"
echo "package test: the .deb built the demo, and the example's setup installed $folder and passed try"
