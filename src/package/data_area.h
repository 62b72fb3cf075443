// The data area: the stored file contents after the package's end chunk,
// continued in volume files beside the setup file (.D01, .D02 ...). Keeps the
// read position across the parts, asks for the next disk in a temporary
// copy, and decodes stored entries into files or memory.
#pragma once
#include <windows.h>
#include <stdint.h>

constexpr int32_t PUMP_INTERVAL = 4096;

// Opens the package file at the data area's first part (package_path reset
// to source_path). False, with result 16 and package_path as the argument,
// when it does not open.
bool open_data_area();

// Closes the current part, if any.
void close_data_area();

// Positions data_handle at a data-area offset, opening the parts it needs.
// Returns 0; 15 when the user stopped at the disk prompt; 18 when a part did
// not open (result_code 18, error_argument that part's file name).
int seek_data(uint32_t offset);

// Reads count bytes from *file; when it is data_handle the read continues
// into the next parts and *file receives the new handle. Returns 0 when all
// bytes were read, else 1. The wizard's messages are pumped every
// PUMP_INTERVAL bytes requested.
int read_data(HANDLE* file, void* buffer, uint32_t count);

// Closes the current part and opens the next volume file, positioned at its
// first data byte; in a temporary copy a missing file is asked for. Returns
// the new data_handle or -1.
HANDLE open_next_volume();

// Decodes the entry at the input's position (method byte first) into the
// output file; packed_size counts the method byte and the stream (0: up to
// the end of the input file). `size` and `checksum` (optional) count every
// byte written. Returns a stream result.
int decompress_to_file(HANDLE output, HANDLE input, uint32_t packed_size, uint32_t* size,
                       uint32_t* checksum);

// Decodes the stream at the input's position (method byte first) into the
// buffer; packed_size as above. `produced` (optional) receives the number
// of bytes decoded.
int decompress_to_memory(uint8_t* destination, HANDLE input, uint32_t destination_size,
                         uint32_t packed_size, uint32_t* produced = nullptr);

// The result code of a failed stream, with error_argument set to the first
// text (the second for a write failure); an absent text gives "".
int stream_result_code(int result, const char* first, const char* second);

// Copies a text (null: empty) into error_argument, cut to its 260 bytes.
void set_error_argument(const char* text);
