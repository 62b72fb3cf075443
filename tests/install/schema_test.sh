#!/usr/bin/env bash
# The JSON Schema of orvex-build, as an editor uses it through taplo: every
# project of the repository and the README's reference pass, a wrong key
# and a wrong type are flagged.
#   tests/install/schema_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
root=$1 build=$2
out=$build/schema-test
rm -rf "$out"
mkdir -p "$out"
fail() { echo "schema test: $*" >&2; exit 1; }
command -v taplo >/dev/null || fail "taplo is missing (scripts/bootstrap.sh installs it)"
"$build/orvex-build" schema -o "$out/schema.json"
schema="file://$out/schema.json"

awk '/^### The project file/ { on = 1 } on && /^```toml/ { code = 1; next }
     code && /^```/ { exit } code' "$root/README.md" >"$out/readme-reference.toml"
[ -s "$out/readme-reference.toml" ] || fail "no reference in the README"
for project in "$out/readme-reference.toml" "$root"/examples/*/*.toml "$root"/tests/projects/*.toml; do
  taplo lint --no-auto-config --schema "$schema" "$project" >"$out/lint.log" 2>&1 ||
    { cat "$out/lint.log"; fail "$project does not pass the schema"; }
done

# Each mistake is flagged with its key.
check_flagged() {
  local name=$1 text=$2 expected=$3
  printf '%b' "$text" >"$out/$name.toml"
  if taplo lint --no-auto-config --schema "$schema" "$out/$name.toml" >"$out/$name.log" 2>&1; then
    fail "$name passes the schema"
  fi
  grep -q -- "$expected" "$out/$name.log" || { cat "$out/$name.log"; fail "$name: no \"$expected\""; }
}
check_flagged wrong-key '[product]\nname = "A"\nnmae = "B"\n' "'nmae' was unexpected"
check_flagged wrong-type '[product]\nname = "A"\n[build]\nlevel = "9"\n' '"9" is not of type "integer"'
check_flagged wrong-word '[product]\nname = "A"\n[build]\ncompression = "zip"\n' '"zip" is not one of'
check_flagged no-name '[product]\ntitle = "A"\n' '"name" is a required property'
# The line an editor needs, as the README gives it.
printf '#:schema %s\n[product]\nname = "A"\nnmae = 1\n' "$schema" >"$out/directive.toml"
if taplo lint --no-auto-config "$out/directive.toml" >"$out/directive.log" 2>&1; then
  fail "the #:schema line is not followed"
fi
echo "schema test: every project passes; wrong keys, types and words are flagged"
