// The small file layer every subsystem uses, the heap buffers and the
// backslash rules of paths. Handles are Windows file handles; -1 is none.
#pragma once
#include <windows.h>
#include <stdint.h>

constexpr int READ_MODE = 0;
constexpr int WRITE_MODE = 1;
constexpr int READ_WRITE_MODE = 2;

int file_exists(const char* path);
HANDLE open_file(const char* path, int mode);
HANDLE create_file(const char* path);
int read_exact(HANDLE file, void* buffer, uint32_t count);
int write_exact(HANDLE file, const void* buffer, uint32_t count);
uint32_t file_tell(HANDLE file);
uint32_t file_seek_set(HANDLE file, uint32_t distance);
uint32_t file_seek_cur(HANDLE file, int32_t distance);
uint32_t file_seek_end(HANDLE file, int32_t distance);
uint32_t file_size(HANDLE file);
void close_file(HANDLE file);

int alloc_buffer(uint32_t size, void** pointer);
int alloc_zeroed(uint32_t size, void** pointer);
void free_buffer(void** pointer);

template <typename T>
inline int alloc_buffer(uint32_t size, T** pointer) {
  return alloc_buffer(size, (void**)pointer);
}
template <typename T>
inline int alloc_zeroed(uint32_t size, T** pointer) {
  return alloc_zeroed(size, (void**)pointer);
}
template <typename T>
inline void free_buffer(T** pointer) {
  free_buffer((void**)pointer);
}
