// Each language's default destination folder: where a previous run stored
// the chosen folder (the registry value or INI key that folder_store.h
// writes), else the language's own default text.
#pragma once

#include "package/message_table.h"

// Fills the folder slot of every language of the loaded package, in the
// order of the languages (one without a default text keeps the folder of
// the one before it), and puts the active language's into destination_dir.
// Runs once the package is loaded, before anything shows or uses the folder.
void find_default_folders();

// The default destination folder of `table` into destination_dir: the
// registry value, else the INI key of the folder lookup when it names an
// existing folder (or file), else the default text; then expanded.
void compute_default_folder(MessageTable* table);

// Replaces each component of a folder path by the name the system stores
// (long name, stored letter case); leaves the path as it was when any
// component cannot be found.
void long_path_names(char* path);
