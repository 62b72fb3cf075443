/*
 * Decides where the chain lies, then loads it whole. The PE headers at the front of `own` give the
 * image's end, and the chain is read from there on, unless a certificate table sends the read to
 * the file beside `original`. Either way read_tail does the loading, and the caller gets a buffer
 * only on success.
 */
#include "uninstaller/own_chain.h"

#include "base/chain_file.h"
#include "base/file_layer.h"
#include "base/pe_header.h"
#include "uninstaller/image_end.h"

namespace {

// More than any installation writes: a bigger tail is not a chain.
constexpr uint32_t CHAIN_LIMIT = 64u << 20;

// The `file`'s bytes from `start` to its end, `length` in all.
bool read_tail(HANDLE file, uint32_t start, uint32_t length, uint8_t** data, uint32_t* size) {
  // An empty tail fails at start < length, which also keeps the subtraction from wrapping; the
  // limit is tested before allocating.
  bool ok = start < length && length - start <= CHAIN_LIMIT && alloc_buffer(length - start, data) &&
            file_seek_set(file, start) == start && read_exact(file, *data, length - start);
  if (!ok) return false;
  *size = length - start;
  return true;
}

}  // namespace

bool load_own_chain(const char* own, const char* original, uint8_t** data, uint32_t* size,
                    char* chain_path) {
  *data = nullptr;
  *size = 0;
  chain_path[0] = 0;
  HANDLE file = open_file(own, READ_MODE);
  if (file == INVALID_HANDLE_VALUE) return false;
  uint8_t head[PE_HEAD_SIZE] = {};
  uint32_t length = file_size(file);
  uint32_t head_size = length < PE_HEAD_SIZE ? length : PE_HEAD_SIZE;
  uint32_t image = read_exact(file, head, head_size) ? pe_image_end(head, head_size) : 0;
  uint32_t table = 0, table_size = 0;
  bool beside = image != 0 && pe_certificate_table(head, head_size, &table, &table_size);
  if (beside) {
    close_file(file);
    file = chain_file_beside(original, chain_path) ? open_file(chain_path, READ_MODE)
                                                   : INVALID_HANDLE_VALUE;
    if (file == INVALID_HANDLE_VALUE) {
      chain_path[0] = 0;
      return false;
    }
    // The chain starts at byte 0 there; `beside` lets this 0 pass the test below.
    image = 0;
    length = file_size(file);
  }
  bool ok = (image != 0 || beside) && read_tail(file, image, length, data, size);
  close_file(file);
  // read_tail can fail after it has allocated.
  if (!ok) free_buffer(data);
  return ok;
}
