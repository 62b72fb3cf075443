// Reading the data area and decoding streams from open files.
#pragma once
#include <windows.h>
#include <stdint.h>

constexpr int32_t PUMP_INTERVAL = 4096;

// Reads count bytes from *file. Returns 0 when all were read, else 1. The
// wizard's messages are pumped every PUMP_INTERVAL bytes requested.
int read_data(HANDLE* file, void* buffer, uint32_t count);

// Decodes the stream at the input's position (method byte first) into the
// buffer; packed_size counts the method byte and the stream. `produced`
// (optional) receives the number of bytes decoded.
int decompress_to_memory(uint8_t* destination, HANDLE input, uint32_t destination_size,
                         uint32_t packed_size, uint32_t* produced = nullptr);
