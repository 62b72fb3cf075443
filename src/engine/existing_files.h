// A file to install meets a file of the same name at its destination
// (item_path): whether it is the same, whether the user lets a newer or
// other-language file be replaced, and putting the decoded temporary file in
// its place, also over read-only and locked files.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "package/item_list.h"

// Size of the blocks the contents are read in.
constexpr uint32_t COMPARE_BLOCK = 16384;

// True when the file at item_path opens for reading and has the record's
// size and checksum.
bool same_contents(ItemRecord record);

// The rolling checksum of the file from its current position to its end.
// False when a read fails or there is no memory for the block: the value
// then must not be compared.
bool file_checksum(HANDLE file, uint32_t* checksum);

// Before the installation: true to replace, false to keep. Asks (7, 29) for a newer
// existing file (an empty text keeps it without asking) and (7, 30) for a
// file of another language (asked even when empty).
bool check_versions(ItemRecord record);

// Moves the temporary file to item_path and sets the record's status:
// STATUS_INSTALLED, STATUS_UPDATED, STATUS_AT_RESTART or
// STATUS_CANNOT_REPLACE.
void install_temp_file(ItemRecord record, const char* temp_path);

// The destination cannot be deleted: identical contents keep it
// (STATUS_UPDATED, temporary file deleted), others are replaced at the next
// start (STATUS_AT_RESTART, restart_state 1), else STATUS_CANNOT_REPLACE.
void handle_locked_destination(ItemRecord record, const char* temp_path);
