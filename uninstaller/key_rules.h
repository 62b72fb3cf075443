// Which registry keys a chain record may delete (pure). A record names a
// key the installation made, with everything below it: never a whole root
// or the first level of a hive ("Software"), never a key whose path is
// spelled loosely (a backslash at either end, an empty step), never the
// system's shared lists (the Uninstall list and the keys above it, the
// lists of Windows' CurrentVersion keys, Microsoft's own keys, the class
// registrations' containers such as CLSID). A chain naming such a key is
// damaged.
#pragma once
#include <stdint.h>

#include "uninstaller/chain_text.h"

// True when the key `path` under the predefined root `root` (0x80000000
// HKEY_CLASSES_ROOT to 0x80000003 HKEY_USERS) may be deleted.
bool key_removable(uint32_t root, ChainText path);
