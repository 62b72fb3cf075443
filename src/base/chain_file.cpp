/*
 * Finds out whether a program names a certificate table, and builds the name of the chain file
 * beside it. The test on a file reads its first bytes and hands them to the test on an image.
 */
#include "base/chain_file.h"

#include "base/file_layer.h"
#include "base/path_ops.h"
#include "base/pe_header.h"
#include "orvex/uninstall_format.h"

bool image_carries_certificate(const uint8_t* image, uint32_t length) {
  uint32_t offset = 0, size = 0;
  return image && pe_certificate_table(image, length, &offset, &size);
}

bool file_carries_certificate(const char* path) {
  HANDLE file = open_file(path, READ_MODE);
  if (file == INVALID_HANDLE_VALUE) return false;
  uint8_t head[PE_HEADER_READ_SIZE];
  uint32_t size = file_size(file);
  // A file shorter than the buffer is read to its own size, since read_exact is asked for a fixed
  // count.
  uint32_t want = size < sizeof head ? size : (uint32_t)sizeof head;
  bool read = read_exact(file, head, want);
  close_file(file);
  return read && image_carries_certificate(head, want);
}

bool chain_file_beside(const char* program, char* out) {
  // A program that already bears the extension would be its own chain file.
  return copy_whole(out, PATH_SIZE, program) &&
         replace_extension(out, PATH_SIZE, orvex::UNINSTALL_CHAIN_EXTENSION) &&
         lstrcmpiA(out, program) != 0;
}
