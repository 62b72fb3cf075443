// The message tables of the languages, the active language and its texts,
// and each language's default destination folder.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "package/message_table.h"

// Prepares the table just loaded into language slot `index`: resolves it,
// computes the language's default folder, completes its page sequence.
// False when the table is shorter than its fixed part or the language's
// folder buffer cannot be allocated.
bool prepare_message_table(int index);

// The default destination folder of `table` into destination_dir: the
// registry value, else the INI key of the folder lookup when it names an
// existing folder (or file), else the default text; then expanded.
void compute_default_folder(MessageTable* table);

// Replaces each component of a folder path by the name the system stores
// (long name, stored letter case); leaves the path as it was when any
// component cannot be found.
void long_path_names(char* path);

// The registry root of a folder_root index: 0 HKEY_CLASSES_ROOT, 1 and any
// index out of the table HKEY_CURRENT_USER, 2 and 4 HKEY_LOCAL_MACHINE (4
// falls back on HKEY_CURRENT_USER), 3 HKEY_USERS.
HKEY folder_root_key(uint32_t root);

// Makes a language active; the folder of the language left is kept for it.
void select_language(int index);

// Text (group, index) of the active table; never null, "" when absent.
const char* message_text(uint32_t group, uint32_t index);
