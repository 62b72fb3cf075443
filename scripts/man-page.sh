#!/usr/bin/env bash
# Writes the man page of orvex-build: its --help and each command's, by
# help2man, and the README's reference of the project file.
#   scripts/man-page.sh ORVEX_BUILD README.md OUTPUT.1
set -euo pipefail
builder=$1 readme=$2 output=$3
extra=$(mktemp)
trap 'rm -f "$extra"' EXIT

# Text as roff: backslashes escaped, a leading dot or quote kept as text.
roff() { sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

{
  echo '[COMMANDS]'
  for command in build inspect verify extract try; do
    echo ".SS $command"
    echo '.nf'
    "$builder" "$command" --help | roff
    echo '.fi'
  done
  echo '[PROJECT FILE]'
  # From "### The project file" to the next heading of that level or above;
  # code blocks stay as they are, headings below it become subsections.
  awk '
    function text(line) {
      gsub(/\\/, "\\e", line)
      if (line ~ /^[.\x27[]/) line = "\\&" line
      return line
    }
    /^### The project file/ { on = 1; next }
    on && /^#{1,3} / { exit }
    on && /^```/ { print (code = !code) ? ".nf" : ".fi"; next }
    on && !code && /^#### / { sub(/^#### /, ""); print ".SS " text($0); next }
    on && !code && /^$/ { print ".PP"; next }
    on { if (!code) gsub(/`/, ""); print text($0) }
  ' "$readme"
  echo '[SEE ALSO]'
  echo 'The README of Orvex (/usr/share/doc/orvex-build/README.md), with the switches of setup.exe and the uninstaller.'
} >"$extra"

help2man --no-info --no-discard-stderr --section=1 \
  --name='builds, inspects, verifies, extracts and tests Orvex setup programs' \
  --include="$extra" --output="$output.partial" "$builder"
mv "$output.partial" "$output"
