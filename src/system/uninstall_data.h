// The uninstall data: what this installation put on the system, appended
// as a chunk chain to the uninstaller's file (or to the file beside a
// signed one, base/chain_file.h).
#pragma once
#include <windows.h>
#include <stdint.h>

// Completes the chain at the end of the uninstaller file (uninstaller_path):
// its open end chunk becomes the files chunk, the shortcuts (made here) and
// the language's registry block follow, and a completed end chunk closes
// it. Write failures are not reported; a file that cannot be opened, or
// that does not end with an end chunk, is left as it was and the shortcuts
// are made without records.
void write_uninstall_data();

// Writes the file record of the path in item_path, relative to
// uninstaller_dir where it lies below it. False when nothing was written.
bool write_file_record(HANDLE file, uint8_t flags);

// A chunk header and a u32, little-endian, at the current position.
bool write_chunk_header(HANDLE file, uint16_t type, uint16_t flags, uint32_t size);
bool write_u32(HANDLE file, uint32_t value);
