// Which registry keys an uninstallation may remove with all below them
// (pure). A key the installation made, never a whole root or the first
// level of a hive ("Software"), never a key spelled loosely (a backslash at
// either end, an empty step, a zero byte), never the list of installed
// programs or a key above it, never a list that Windows and every program
// share (Microsoft's keys, the lists of Windows' CurrentVersion keys, the
// class registrations' containers such as CLSID, System's control sets).
// The builder checks a project's keys with it and the uninstaller the keys
// of its chain, so that a key the builder takes never makes the chain
// damaged.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum KeyVerdict {
  KEY_REMOVABLE,
  KEY_UNKNOWN_ROOT,  // not HKCR, HKCU, HKLM or HKU
  KEY_MALFORMED,     // empty, an empty name (leading, trailing or double backslash), a zero byte
  KEY_HIVE_LEVEL,    // a root, a hive's first level ("Software"), a user of HKU
  KEY_PROGRAM_LIST,  // the list of installed programs or a key above it
  KEY_SHARED_LIST,   // a list Windows and other programs write into (Run, CLSID, ...)
};

// `path` is `length` bytes below the predefined key `root` (its value as
// stored in the chain, 0x80000000 to 0x80000003); letter case is ignored.
KeyVerdict removable_key(uint32_t root, const char* path, size_t length);
