// libbz2's decompression behind the decode loop's calls.
#include <bzlib.h>

#include "package/stream_decoder.h"

namespace {

// libbz2 takes its allocation callbacks from the bz_stream itself, so they must be set before this
// call; null ones select malloc and free. The two zeros mean no messages and the faster, larger
// decoding mode.
int bzip2_init(void* state) { return BZ2_bzDecompressInit(static_cast<bz_stream*>(state), 0, 0); }

void bzip2_end(void* state) { BZ2_bzDecompressEnd(static_cast<bz_stream*>(state)); }

// libbz2 finishes by itself when the stream's end mark arrives.
DecodeStep bzip2_step(void* state, DecodeBuffers* io, bool, int* code) {
  bz_stream* b = static_cast<bz_stream*>(state);
  b->next_in = (char*)io->in;
  b->avail_in = io->in_left;
  b->next_out = (char*)io->out;
  b->avail_out = io->room;
  int rc = BZ2_bzDecompress(b);
  // Written back before the result is looked at, so input after the end mark stays counted in
  // in_left.
  io->in = (uint8_t*)b->next_in;
  io->in_left = b->avail_in;
  io->out = (uint8_t*)b->next_out;
  io->room = b->avail_out;
  if (rc == BZ_STREAM_END) return STEP_END;
  if (rc == BZ_OK) return STEP_MORE;
  *code = rc;
  return STEP_FAILED;
}

}  // namespace

extern const StreamDecoder BZIP2_DECODER = {
    sizeof(bz_stream), bzip2_init, bzip2_step, bzip2_end, BZ_MEM_ERROR, BZ_UNEXPECTED_EOF, nullptr};
