// The shortcuts the items ask for: in folders of the Start menu, in the
// Startup folder, on the desktop.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>

// Makes the shortcuts of every item meant for this system. With an
// uninstall file, appends one shortcuts chunk at its current position when
// an item names a shortcut, recording each one made (but those of
// ITEM_NOT_LOGGED items), and leaves the position at the end of the file.
void create_shortcuts(HANDLE uninstall_file);

// Makes one shortcut to `target` in the folder that the entry
// (`entry_length` bytes at `entry`) names, under the file name `name`;
// `arguments` may be null, `icon` empty. True when it was made; with an
// uninstall file its record is written then. A shortcut whose path would
// not fit 260 bytes, or whose folder or name would lead out of its folder,
// is not made.
bool create_shortcut(const char* target, const char* entry, size_t entry_length, const char* name,
                     const char* arguments, const char* icon, int icon_index, uint32_t show,
                     HANDLE uninstall_file);
