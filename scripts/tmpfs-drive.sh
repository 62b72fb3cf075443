#!/usr/bin/env bash
# Lends the Windows tests a full disk: a 1 MB tmpfs mounted in the build tree
# and mapped as drive T: of the test prefix, removed again afterwards.
#   tmpfs-drive.sh mount|unmount PREFIX MOUNT_DIR
# Without the right to mount, nothing is mapped and the test that needs the
# drive skips itself.
set -u
action=$1 prefix=$2 dir=$3
link="$prefix/dosdevices/t:"

case "$action" in
  mount)
    if [ -e "$link" ] && [ "$(readlink "$link")" != "$dir" ]; then
      echo "tmpfs-drive: drive T: of $prefix is taken; not mapping" >&2
      exit 0
    fi
    mkdir -p "$dir"
    if ! mountpoint -q "$dir" &&
       ! mount -t tmpfs -o size=1m,mode=0777 orvex-disk-full "$dir" 2>/dev/null; then
      echo "tmpfs-drive: cannot mount a tmpfs here; the disk-full test is skipped"
      exit 0
    fi
    ln -sfn "$dir" "$link"
    echo "tmpfs-drive: T: is a 1 MB tmpfs at $dir"
    ;;
  unmount)
    [ -L "$link" ] && [ "$(readlink "$link")" = "$dir" ] && rm -f "$link"
    if mountpoint -q "$dir"; then umount "$dir" 2>/dev/null || umount -l "$dir"; fi
    rmdir "$dir" 2>/dev/null
    echo "tmpfs-drive: removed"
    ;;
  *) echo "usage: $0 mount|unmount PREFIX MOUNT_DIR" >&2; exit 2 ;;
esac
