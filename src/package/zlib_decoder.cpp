// zlib's inflate behind the decode loop's calls.
#include <zlib.h>

#include "package/stream_decoder.h"

namespace {

// inflateInit reads the allocator and input fields of the z_stream, so they must be set, or zero,
// before this call.
int zlib_init(void* state) { return inflateInit(static_cast<z_stream*>(state)); }

void zlib_end(void* state) { inflateEnd(static_cast<z_stream*>(state)); }

DecodeStep zlib_step(void* state, DecodeBuffers* io, bool finish, int* code) {
  z_stream* z = static_cast<z_stream*>(state);
  z->next_in = io->in;
  z->avail_in = io->in_left;
  z->next_out = io->out;
  z->avail_out = io->room;
  // The stream's pointers are loaded from io before each call and written back after it, so the
  // caller may swap either buffer between steps.
  int rc = inflate(z, finish ? Z_FINISH : Z_NO_FLUSH);
  io->in = z->next_in;
  io->in_left = z->avail_in;
  io->out = z->next_out;
  io->room = z->avail_out;
  if (rc == Z_STREAM_END) return STEP_END;
  // Z_BUF_ERROR only says that no progress was possible with this input and room.
  if (rc == Z_OK || rc == Z_BUF_ERROR) return STEP_MORE;
  *code = rc;
  return STEP_FAILED;
}

}  // namespace

extern const StreamDecoder ZLIB_DECODER = {sizeof(z_stream), zlib_init,   zlib_step, zlib_end,
                                           Z_MEM_ERROR,      Z_BUF_ERROR, nullptr};
