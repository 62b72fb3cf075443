#include "app/package_source.h"

#include <string.h>

#include "app/run_state.h"
#include "base/chain_file.h"
#include "base/file_layer.h"
#include "base/path_ops.h"
#include "base/pe_header.h"
#include "package/package_reader.h"

namespace {

constexpr uint32_t COMPARE_PIECE = 4096;

// The certificate table of the running image's own header (the loader maps
// the headers, a page of them, as the file holds them).
bool carries_certificate_table() {
  return image_carries_certificate((const uint8_t*)GetModuleHandleA(nullptr), PE_HEADER_READ_SIZE);
}

// `file` begins with the first `length` bytes of `own`.
bool begins_with(HANDLE file, HANDLE own, uint32_t length) {
  uint8_t* buffer = nullptr;
  if (!alloc_buffer(2 * COMPARE_PIECE, &buffer)) return false;
  file_seek_set(file, 0);
  file_seek_set(own, 0);
  bool same = true;
  for (uint32_t at = 0; same && at < length; at += COMPARE_PIECE) {
    uint32_t n = length - at < COMPARE_PIECE ? length - at : COMPARE_PIECE;
    same = read_exact(own, buffer, n) && read_exact(file, buffer + COMPARE_PIECE, n) &&
           memcmp(buffer, buffer + COMPARE_PIECE, n) == 0;
  }
  free_buffer(&buffer);
  return same;
}

// The package file (the own image, or what /S names, which /B resumes from)
// is a file on a disk. A device is refused by its name before it is opened,
// as opening one may block; what opens is asked for its type.
bool source_is_disk_file() {
  const char* path = run_state.source_path;
  if (!names_disk_file(path)) return false;
  HANDLE file = open_file(path, READ_MODE);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool disk = GetFileType(file) == FILE_TYPE_DISK;
  close_file(file);
  return disk;
}

}  // namespace

bool package_source_accepted() {
  RunState& s = run_state;
  if (!source_is_disk_file()) return false;
  char own_path[PATH_SIZE] = {};
  GetModuleFileNameA(nullptr, own_path, PATH_SIZE - 1);
  if (lstrcmpiA(own_path, s.source_path) == 0 || !carries_certificate_table()) return true;
  HANDLE own = open_file(own_path, READ_MODE);
  HANDLE named = open_file(s.source_path, READ_MODE);
  uint32_t own_size = file_size(own), chunks = package_chunks_length(own);
  // The engine's own file must hold a package: a bare engine begins every setup file.
  bool accepted = own != INVALID_HANDLE_VALUE && named != INVALID_HANDLE_VALUE && chunks != 0 &&
                  chunks <= own_size && begins_with(named, own, own_size);
  close_file(own);
  if (accepted && own_size > chunks)
    s.source_guard = named;
  else
    close_file(named);
  return accepted;
}
