/*
 * Wraps Win32 file handles and the process heap in small calls that report success through a bool
 * or a handle. The functions that take a path first put a NativeFiles object on the stack, so a
 * redirection it turns off comes back when the function returns; those that take a handle use it
 * directly. Both allocation functions share one helper, and free_buffer gives their memory back to
 * the same process heap.
 */
#include "base/file_layer.h"

#include "base/native_view.h"

// The calls on a path reach a 64-bit product's files below the native
// system folder (base/native_view.h); a handle, once open, needs nothing.
bool file_exists(const char* path) {
  NativeFiles native(path);
  WIN32_FIND_DATAA found;
  // The search also takes wildcards: a path with * or ? counts as existing when anything fits it.
  HANDLE search = FindFirstFileA(path, &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

HANDLE open_file(const char* path, int mode) {
  NativeFiles native(path);
  // Reading tolerates other readers but no writer. WRITE_MODE shares nothing, while
  // READ_WRITE_MODE keeps the read sharing set here.
  DWORD access = GENERIC_READ, share = FILE_SHARE_READ;
  if (mode == WRITE_MODE) {
    access = GENERIC_WRITE;
    share = 0;
  } else if (mode == READ_WRITE_MODE) {
    access = GENERIC_READ | GENERIC_WRITE;
  }
  return CreateFileA(path, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE create_new_file(const char* path) {
  NativeFiles native(path);
  return CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool read_exact(HANDLE file, void* buffer, uint32_t count) {
  DWORD done = 0;
  // At the end of a file ReadFile succeeds with fewer bytes, so the count must be compared too.
  return ReadFile(file, buffer, count, &done, nullptr) && done == count;
}

bool write_exact(HANDLE file, const void* buffer, uint32_t count) {
  DWORD done = 0;
  return WriteFile(file, buffer, count, &done, nullptr) && done == count;
}

uint32_t file_tell(HANDLE file) { return SetFilePointer(file, 0, nullptr, FILE_CURRENT); }

uint32_t file_seek_set(HANDLE file, uint32_t distance) {
  return SetFilePointer(file, (LONG)distance, nullptr, FILE_BEGIN);
}

uint32_t file_seek_end(HANDLE file, int32_t distance) {
  return SetFilePointer(file, distance, nullptr, FILE_END);
}

uint32_t file_size(HANDLE file) {
  uint32_t here = file_tell(file);
  // Seeking to the end yields the size; the saved position is then restored, so callers can ask in
  // the middle of reading.
  uint32_t size = file_seek_end(file, 0);
  file_seek_set(file, here);
  return size;
}

void close_file(HANDLE file) {
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

static bool allocate(uint32_t size, void** pointer, DWORD flags) {
  HANDLE heap = GetProcessHeap();
  void* p = HeapAlloc(heap, flags, size);
  if (!p) {
    // Give the free heap memory back to the system and try once more.
    HeapCompact(heap, 0);
    p = HeapAlloc(heap, flags, size);
  }
  *pointer = p;
  return p != nullptr;
}

bool alloc_buffer(uint32_t size, void** pointer) { return allocate(size, pointer, 0); }

bool alloc_zeroed(uint32_t size, void** pointer) {
  return allocate(size, pointer, HEAP_ZERO_MEMORY);
}

void free_buffer(void** pointer) {
  if (*pointer) HeapFree(GetProcessHeap(), 0, *pointer);
  *pointer = nullptr;
}
