// Which registry keys an uninstallation may remove with all below them
// (pure): never a hive or its first level, never the system's list of
// installed programs or a key above it, never a path Windows would read
// otherwise than it is written. The builder checks a project's keys with
// it, the uninstaller the keys of its chain.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum KeyVerdict {
  KEY_REMOVABLE,
  KEY_UNKNOWN_ROOT,  // not HKCR, HKCU, HKLM or HKU
  KEY_MALFORMED,     // empty, an empty name (leading, trailing or double backslash), a zero byte
  KEY_HIVE_LEVEL,    // the first level of a hive ("Software"; a user of HKU, "HKU\.DEFAULT")
  KEY_PROGRAM_LIST,  // the list of installed programs or a key above it
};

// `path` is `length` bytes below the predefined key `root` (its value as
// stored in the chain, 0x80000000 to 0x80000003); letter case is ignored.
KeyVerdict removable_key(uint32_t root, const char* path, size_t length);
