#include "uninstaller/own_chain.h"

#include "base/file_layer.h"
#include "uninstaller/image_end.h"

namespace {

// More than any installation writes: a bigger tail is not a chain.
constexpr uint32_t CHAIN_LIMIT = 64u << 20;

}  // namespace

bool load_own_chain(const char* path, uint8_t** data, uint32_t* size) {
  *data = nullptr;
  *size = 0;
  HANDLE file = open_file(path, READ_MODE);
  if (file == INVALID_HANDLE_VALUE) return false;
  uint8_t head[PE_HEAD_SIZE] = {};
  uint32_t length = file_size(file);
  uint32_t head_size = length < PE_HEAD_SIZE ? length : PE_HEAD_SIZE;
  uint32_t image = read_exact(file, head, head_size) ? pe_image_end(head, head_size) : 0;
  bool ok = image != 0 && image < length && length - image <= CHAIN_LIMIT &&
            alloc_buffer(length - image, data) && file_seek_set(file, image) == image &&
            read_exact(file, *data, length - image);
  close_file(file);
  if (!ok) {
    free_buffer(data);
    return false;
  }
  *size = length - image;
  return true;
}
