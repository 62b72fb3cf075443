#!/usr/bin/env python3
"""Runs a command and samples the private memory of its process tree.

    bench/private_peak.py OUTPUT COMMAND...

Every 20 ms it sums RssAnon (the resident pages of anonymous memory: a
program's heap, stacks and allocations, and the pages the loader relocated)
over the command and its descendants, and writes the largest sum in KB to
OUTPUT when the command ends. Under Wine this is what Windows counts as the
process's private bytes; the resident size /usr/bin/time reports also
holds the mapped images of Wine's own libraries. Exits with the command's
status.
"""
import os
import subprocess
import sys
import time


def children(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []


def rss_anon_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("RssAnon:"):
                    return int(line.split()[1])
    except (OSError, ValueError):
        pass
    return 0


def tree_kb(root):
    total, todo = 0, [root]
    while todo:
        pid = todo.pop()
        total += rss_anon_kb(pid)
        todo.extend(children(pid))
    return total


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: private_peak.py OUTPUT COMMAND...")
    process = subprocess.Popen(sys.argv[2:])
    peak = 0
    while process.poll() is None:
        peak = max(peak, tree_kb(process.pid))
        time.sleep(0.02)
    with open(sys.argv[1], "w") as f:
        f.write(f"{peak}\n")
    sys.exit(process.returncode)


if __name__ == "__main__":
    main()
