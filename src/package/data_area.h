// The data area: the stored file contents after the package's end chunk,
// continued in volume files beside the setup file (.D01, .D02 ...). Keeps the
// read position across the parts, asks for the next disk in a temporary
// copy, and decodes stored entries into files or memory.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "base/result_codes.h"
#include "package/stream_decode.h"

constexpr int32_t PUMP_INTERVAL = 4096;

// What the data area asks of the window code above it. Without hooks no
// messages are pumped and a missing volume is not asked for.
struct DataAreaHooks {
  // Keeps the windows answering; called every PUMP_INTERVAL bytes requested.
  // A Cancel confirmed in it may close the data area under the read.
  void (*keep_alive)();
  // The disk of volume `number` (1-based) is missing in a temporary copy:
  // true to look again; false when the user stopped the installation.
  bool (*disk_missing)(int number);
};
void set_data_area_hooks(const DataAreaHooks* hooks);

// Opens the package file at the data area's first part (package_path reset
// to source_path). False, with result 16 and package_path as the argument,
// when it does not open.
bool open_data_area();

// Closes the current part, if any, and the reader of solid blocks.
void close_data_area();

// The data-area offset data_handle is positioned at (while it is open).
uint32_t data_position();

// Positions data_handle at a data-area offset, opening the parts it needs.
// RESULT_STOPPED when the user stopped at the disk prompt; RESULT_DAMAGED
// when a part did not open (result_code set, error_argument that part's file
// name).
ResultCode seek_data(uint32_t offset);

// Reads count bytes from *file; when it is data_handle the read continues
// into the next parts and *file receives the new handle. True when all
// bytes were read. The messages are pumped every PUMP_INTERVAL bytes
// requested.
bool read_data(HANDLE* file, void* buffer, uint32_t count);

// Closes the current part and opens the next volume file, positioned at its
// first data byte; in a temporary copy a missing file is asked for. Returns
// the new data_handle or -1.
HANDLE open_next_volume();

// Decodes the entry at the input's position (method byte first) into the
// output file; packed_size counts the method byte and the stream (0: up to
// the end of the input file). Decoding stops with STREAM_OVERFLOW once more
// than `limit` bytes were written. `size` and `checksum` (optional) count
// every byte written.
StreamResult decompress_to_file(HANDLE output, HANDLE input, uint32_t packed_size, uint32_t limit,
                                uint32_t* size, uint32_t* checksum);

// Decodes the stream at the input's position (method byte first) into the
// buffer; packed_size as above. `produced` (optional) receives the number
// of bytes decoded.
StreamResult decompress_to_memory(uint8_t* destination, HANDLE input, uint32_t destination_size,
                                  uint32_t packed_size, uint32_t* produced = nullptr);

// The result code of a failed stream, with error_argument set to the first
// text (the second for a write failure); an absent text gives "".
ResultCode stream_result_code(StreamResult result, const char* first, const char* second);
