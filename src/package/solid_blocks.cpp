#include "package/solid_blocks.h"

#include <stdlib.h>

#include "base/byte_order.h"
#include "base/file_layer.h"
#include "package/block_stream.h"
#include "package/data_area.h"
#include "package/package_state.h"

namespace {

struct SolidReader {
  BlockStream stream;
  uint32_t data_offset;  // the open block's entry; stream.decoder null: none
  uint32_t packed_size;
  uint32_t next_read;  // data-area offset of the block's next unread byte
  uint8_t* window;     // STREAM_OUTPUT_BLOCK bytes
  bool busy;
  bool release_pending;
};

SolidReader reader;

void release_reader() {
  block_close(&reader.stream);
  free(reader.window);
  reader.window = nullptr;
  reader.release_pending = false;
}

// Reads the block's input from where it stopped, wherever other entries
// have moved the data area since.
bool read_block_input(void* context, uint8_t* buffer, uint32_t count) {
  SolidReader* r = (SolidReader*)context;
  PackageState& s = package_state;
  if (s.data_handle == INVALID_HANDLE_VALUE) return false;  // closed by a Cancel
  if (data_position() != r->next_read && seek_data(r->next_read) != RESULT_OK) return false;
  HANDLE file = s.data_handle;
  if (!read_data(&file, buffer, count)) return false;
  r->next_read += count;
  return true;
}

StreamResult open_block(uint32_t data_offset, uint32_t packed_size) {
  PackageState& s = package_state;
  block_close(&reader.stream);
  if (packed_size < 2) return STREAM_DATA_ERROR;
  if (!reader.window && !(reader.window = (uint8_t*)malloc(STREAM_OUTPUT_BLOCK)))
    return STREAM_NO_MEMORY;
  reader.data_offset = data_offset;
  reader.packed_size = packed_size;
  reader.next_read = data_offset;
  uint8_t method = 0;
  if (!read_block_input(&reader, &method, 1)) return STREAM_READ_ERROR;
  return block_open(&reader.stream, method, packed_size - 1, &s.stream_detail);
}

// Decodes `count` bytes into the window and hands them to the output, or
// drops them when there is none.
StreamResult pass_bytes(HANDLE output, uint32_t count, uint32_t* size, uint32_t* checksum) {
  StreamSource source = {read_block_input, &reader};
  while (count > 0) {
    uint32_t want = count < STREAM_OUTPUT_BLOCK ? count : STREAM_OUTPUT_BLOCK, got = 0;
    StreamResult rc = block_read(&reader.stream, &source, reader.window, want, &got,
                                 &package_state.stream_detail);
    if (rc != STREAM_OK) return rc;
    if (got == 0) return STREAM_OK;  // the block ended early: the size shows it
    if (output != INVALID_HANDLE_VALUE) {
      if (!write_exact(output, reader.window, got)) return STREAM_WRITE_ERROR;
      *checksum = rolling_checksum(*checksum, reader.window, got);
      *size += got;
    }
    count -= got;
  }
  return STREAM_OK;
}

// Writes bytes the reader has already passed from its window.
StreamResult repeat_bytes(HANDLE output, uint32_t at, uint32_t count, uint32_t* size,
                          uint32_t* checksum) {
  while (count > 0) {
    uint32_t n = count < STREAM_OUTPUT_BLOCK ? count : STREAM_OUTPUT_BLOCK;
    if (!block_history(&reader.stream, at, reader.window, n)) return STREAM_DATA_ERROR;
    if (!write_exact(output, reader.window, n)) return STREAM_WRITE_ERROR;
    *checksum = rolling_checksum(*checksum, reader.window, n);
    *size += n;
    at += n;
    count -= n;
  }
  return STREAM_OK;
}

StreamResult decode_item(HANDLE output, uint32_t data_offset, uint32_t packed_size, uint32_t at,
                         uint32_t count, uint32_t* size, uint32_t* checksum) {
  BlockStream& b = reader.stream;
  bool same = b.decoder && reader.data_offset == data_offset && reader.packed_size == packed_size;
  // The window holds everything from its oldest byte on: when it still
  // holds the item's first byte, it holds the item.
  uint8_t probe;
  if (same && at < b.position && at + (uint64_t)count <= b.position &&
      (count == 0 || block_history(&b, at, &probe, 1)))
    return repeat_bytes(output, at, count, size, checksum);
  if (!same || at < b.position) {
    StreamResult opened = open_block(data_offset, packed_size);
    if (opened != STREAM_OK) return opened;
  }
  StreamResult skipped =
      pass_bytes(INVALID_HANDLE_VALUE, at - (uint32_t)b.position, size, checksum);
  if (skipped != STREAM_OK) return skipped;
  return pass_bytes(output, count, size, checksum);
}

}  // namespace

StreamResult decode_block_item(HANDLE output, uint32_t data_offset, uint32_t packed_size,
                               uint32_t at, uint32_t count, uint32_t* size, uint32_t* checksum) {
  uint32_t counted = 0, sum = 0;
  reader.busy = true;
  StreamResult result = decode_item(output, data_offset, packed_size, at, count, &counted, &sum);
  reader.busy = false;
  if (result != STREAM_OK || reader.release_pending) release_reader();
  if (size) *size = counted;
  if (checksum) *checksum = sum;
  return result;
}

void close_solid_block() {
  if (reader.busy)
    reader.release_pending = true;
  else
    release_reader();
}
