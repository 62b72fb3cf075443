// The chosen destination folder stored where a later run's folder lookup
// (default_folder.h) reads it: a registry value, an INI key.
#pragma once
#include <windows.h>
#include <stdint.h>

// The registry root of a folder_root index: 0 HKEY_CLASSES_ROOT, 1 and any
// index out of the table HKEY_CURRENT_USER, 2 and 4 HKEY_LOCAL_MACHINE (4
// falls back on HKEY_CURRENT_USER), 3 HKEY_USERS.
HKEY folder_root_key(uint32_t root);

// Both write destination_dir without its trailing backslash (a drive root
// keeps its own); failures are silent.

// The value folder_value of folder_key under the root of folder_root, when
// MT_STORE_FOLDER_REGISTRY is set. Root 4 writes under HKEY_LOCAL_MACHINE
// and, only when that key cannot be created, under HKEY_CURRENT_USER; a
// value "machine\user" then names the value of each.
void store_folder_in_registry();

// The key ini_key of section ini_section in the file ini_file (path
// variables expanded), when MT_STORE_FOLDER_INI is set.
void store_folder_in_ini();
