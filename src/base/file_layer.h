// The small file layer every folder uses, and the heap buffers. Handles
// are Windows file handles; INVALID_HANDLE_VALUE is none. Operations that
// can fail return true when done.
#pragma once
#include <windows.h>
#include <stdint.h>

constexpr int READ_MODE = 0;
constexpr int WRITE_MODE = 1;
constexpr int READ_WRITE_MODE = 2;

// True when anything answers to the name (a file or a folder).
bool file_exists(const char* path);
HANDLE open_file(const char* path, int mode);
// Creates a file that is not there yet; fails on any name that is taken.
HANDLE create_new_file(const char* path);
// True when all `count` bytes were read or written.
bool read_exact(HANDLE file, void* buffer, uint32_t count);
bool write_exact(HANDLE file, const void* buffer, uint32_t count);
uint32_t file_tell(HANDLE file);
uint32_t file_seek_set(HANDLE file, uint32_t distance);
uint32_t file_seek_end(HANDLE file, int32_t distance);
uint32_t file_size(HANDLE file);
void close_file(HANDLE file);

// A heap buffer into *pointer (null on failure); after a failure the heap
// is compacted and the allocation tried once more. Freeing clears the
// pointer.
bool alloc_buffer(uint32_t size, void** pointer);
bool alloc_zeroed(uint32_t size, void** pointer);
void free_buffer(void** pointer);

template <typename T>
inline bool alloc_buffer(uint32_t size, T** pointer) {
  return alloc_buffer(size, (void**)pointer);
}
template <typename T>
inline bool alloc_zeroed(uint32_t size, T** pointer) {
  return alloc_zeroed(size, (void**)pointer);
}
template <typename T>
inline void free_buffer(T** pointer) {
  free_buffer((void**)pointer);
}
