// Finding the setup package in a file and loading its chunks into memory.
#pragma once
#include <windows.h>
#include <stdint.h>

struct ChunkHeader {
  uint16_t chunk_type;
  uint16_t chunk_flags;
  uint32_t body_size;
};

enum ChunkResult : int {
  CHUNK_READ_OK = 0,
  CHUNK_READ_FAILED = 1,  // reading the file failed
  CHUNK_NO_MEMORY = 5,
  CHUNK_DAMAGED = 31,  // the compressed body did not decode to its size
};

// Finds the package magic in the search window of the file; true when
// found (first_chunk_offset then follows it).
bool locate_package(HANDLE file);

// Length of the engine and the package's chunks in a setup file: up to the
// end chunk's header and the length that follows it. 0 when the file holds
// no readable package. For a file other than a loaded package's: it frees
// the search buffer.
uint32_t package_chunks_length(HANDLE file);

// Loads the package of source_path into the package's part of RunState and
// makes its default language active. False when the file holds no valid
// package (nothing stays loaded).
bool load_package();
void release_package();

// Reads the body that follows a chunk header already read into a new
// buffer (*result). The content size goes to *size, when asked, even when
// reading failed.
ChunkResult read_chunk_body(HANDLE file, const ChunkHeader* header, uint8_t** result,
                            uint32_t* size);
