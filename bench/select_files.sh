# Sourced by the benchmarks that install real files of this machine.
# select_files TOTAL_BYTES MIN_FILES OUTPUT writes to OUTPUT, one a line
# relative to /, whole folders of regular files whose names Windows takes as
# they are, picked across /usr/lib and /usr/share/doc (the same ones on every
# run of this machine, a smaller total a prefix of a larger one's folders)
# and listed folder by folder, as a builder walks a product's tree.
select_files() {
  local all=$3.all dirs=$3.dirs
  (cd / && find usr/lib usr/share/doc -type f -size +0c -size -16M -readable \
     -printf '%s %h %p\n' 2>/dev/null) |
    grep -E '^[0-9]+ [A-Za-z0-9._/+-]+ [A-Za-z0-9._/+-]+$' |
    awk '{ key = tolower($3); if (!(key in seen)) { seen[key] = 1; print } }' > "$all"
  awk '{ size[$2] += $1; count[$2]++ } END { for (d in size) if (size[d] <= 40000000) print d, size[d], count[d] }' "$all" |
    sort | sort -R --random-source=<(yes orvex) |
    awk -v total="$1" -v files="$2" '!done { print $1; sum += $2; n += $3; done = sum >= total && n >= files }' \
    > "$dirs"
  awk 'NR == FNR { chosen[$1] = 1; next } ($2 in chosen) { print $3 }' "$dirs" "$all" | sort > "$3"
  rm -f "$all" "$dirs"
}

# copy_payload LIST FOLDER copies the files LIST names (relative to /) into
# FOLDER, keeping their folders; an earlier copy of the same list is kept.
copy_payload() {
  if [ ! -f "$2.done" ] || ! cmp -s "$1" "$2.done"; then
    rm -rf "$2" "$2.done"
    mkdir -p "$2"
    (cd / && xargs -d '\n' cp --parents -t "$2" < "$1")
    cp "$1" "$2.done"
  fi
}
