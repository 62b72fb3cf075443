// The removal of each kind of record, and what they share.
#pragma once

#include "uninstaller/chain_reader.h"

void remove_file_record(const FileRecord& record);
void remove_shortcut_record(const ShortcutRecord& record);
void remove_key_record(const KeyRecord& record);

// Counts and lists `path` as removed.
void note_removed(const char* path);

// Deletes a file (read-only or not); one in use is deleted at the next
// restart. Absent: nothing to do.
void delete_file_or_schedule(const char* path);

// Removes an empty folder; one that is not empty is listed as left (and,
// when a restart is due anyway, removed then if it is empty by then).
void remove_folder_when_empty(const char* path);
