#!/usr/bin/env python3
"""The engine's file size by section and by owner, from the linker map.
   stub_owners.py MAP STUB SOURCE_ROOT GOAL_BYTES
Owners: the engine's folders (src/base ... src/app), zlib, bzip2, LZMA, the C
runtime (mingw-w64 start-up, libgcc), the import tables and thunks, the
resources; what the map does not name (section alignment, headers, the
relocations the linker writes) is shown as such. Code optimised at the link
(-flto) comes from the compiler's own objects, which the map cannot take
apart: it is one owner, the engine with its libraries."""
import collections
import os
import re
import subprocess
import sys

mapfile, stub, source_root, goal = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])

folders = {}
for folder in os.listdir(os.path.join(source_root, "src")):
    for name in os.listdir(os.path.join(source_root, "src", folder)):
        folders[name + ".obj"] = "src/" + folder


def owner(path):
    base = path.split("/")[-1]
    member = re.search(r"\((.*)\)$", base)
    archive = base.split("(")[0]
    obj = member.group(1) if member else base
    if re.search(r"\.ltrans\d+\.ltrans\.o$", obj):
        return "engine + zlib, bzip2, LZMA (LTO)"
    if archive == "liborvex_engine.a" or obj == "entry.cpp.obj":
        return folders.get(obj, "engine (other)")
    if archive == "libzlib_inflate.a":
        return "zlib (inflate)"
    if archive == "libbz2_static.a":
        return "bzip2 (decompress)"
    if archive == "liblzma_decode.a":
        return "LZMA SDK (decoder, x86 filter)"
    if obj.endswith(".res"):
        return "resources (icon, manifest, dialogs)"
    if re.match(r"lib\w+\.a$", archive) and re.match(r"lib\w+(s\d+|h|t)\.o$", obj) or \
            re.match(r"lib\w+_defs\d+\.o$|lib\w+_defh\.o$|lib\w+_deft\.o$", obj):
        return "import tables and thunks"
    return "C runtime (mingw-w64, libgcc)"


sizes = collections.defaultdict(lambda: collections.defaultdict(int))
section = None
pending = None
for line in open(mapfile, encoding="latin-1"):
    line = line.rstrip("\n")
    m = re.match(r"^(\.\w+)\s+0x[0-9a-f]+\s+0x([0-9a-f]+)", line) or re.match(r"^(\.\w+)\s*$", line)
    if m:
        section, pending = m.group(1), None
        continue
    if line.startswith("/DISCARD/") or line.startswith("LOAD ") or not line.startswith(" "):
        section = None if line and not line.startswith(" ") else section
        continue
    m = re.match(r"^ (\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
    if m and section:
        sizes[section][owner(m.group(4))] += int(m.group(3), 16)
        pending = None
        continue
    m = re.match(r"^ (\S+)\s*$", line)
    if m:
        pending = m.group(1)
        continue
    m = re.match(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
    if m and pending and section:
        sizes[section][owner(m.group(3))] += int(m.group(2), 16)
        pending = None

# File layout of the stub: each section's bytes in the file.
headers = subprocess.run(["i686-w64-mingw32-objdump", "-h", stub], capture_output=True, text=True,
                         check=True).stdout
raw = []
for line in headers.splitlines():
    f = line.split()
    if len(f) >= 7 and f[0].isdigit():
        raw.append((f[1], int(f[2], 16), int(f[5], 16)))
file_size = os.path.getsize(stub)
layout = {}
placed = [r for r in raw if r[2]]
for i, (name, size, offset) in enumerate(placed):
    end = placed[i + 1][2] if i + 1 < len(placed) else file_size
    layout[name] = end - offset
first = placed[0][2] if placed else 0

owners = collections.defaultdict(int)
print(f"{'section':10} {'in file':>8}  owners (bytes)")
for name, in_file in layout.items():
    key = {".eh_fram": ".eh_frame"}.get(name, name)
    parts = sizes.get(key, {})
    named = sum(parts.values())
    detail = ", ".join(f"{o} {b}" for o, b in sorted(parts.items(), key=lambda p: -p[1]) if b)
    if key == ".reloc":
        detail = "relocations (address-space randomisation)"
        owners["relocations"] += in_file
    else:
        for o, b in parts.items():
            owners[o] += b
        owners["alignment"] += max(0, in_file - named)
        if in_file > named:
            detail += f", alignment {in_file - named}"
    print(f"{key:10} {in_file:8}  {detail}")
owners["PE headers"] += first
print(f"{'headers':10} {first:8}")

print(f"\n{'owner':40} {'bytes':>8} {'share':>6}")
for o, b in sorted(owners.items(), key=lambda p: -p[1]):
    print(f"{o:40} {b:8} {100.0 * b / file_size:5.1f}%")
print(f"{'total':40} {file_size:8}")
print(f"\nstub {file_size} bytes: {file_size / goal:.3f} of the {goal // 1024} KB goal "
      f"({'within' if file_size <= goal else 'over'} it by {abs(goal - file_size)} bytes)")
