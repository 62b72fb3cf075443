// Finding the setup package in a file and loading its chunks into memory.
#pragma once
#include <windows.h>
#include <stdint.h>

struct ChunkHeader {
  uint16_t chunk_type;
  uint16_t chunk_flags;
  uint32_t body_size;
};

// Results of read_chunk_body.
constexpr int CHUNK_READ_OK = 0;
constexpr int CHUNK_READ_FAILED = 1;
constexpr int CHUNK_NO_MEMORY = 5;
constexpr int CHUNK_DAMAGED = 31;

bool locate_package(HANDLE file);
bool load_package();
void release_package();
int read_chunk_body(HANDLE file, const ChunkHeader* header, uint8_t** result, uint32_t* size);

// The page descriptor built into the engine, used for page 10.
const uint8_t* builtin_page_descriptor();
