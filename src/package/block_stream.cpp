/*
 * Decodes a compressed stream of known length piece by piece, fetching its input in blocks from
 * the caller's source. block_open picks and starts the decoder, block_read may follow many times,
 * and block_close ends it. BlockStream carries unread input and decoder state from one read to the
 * next.
 */
#include "package/block_stream.h"

#include <stdlib.h>
#include <string.h>

#include "package/stream_decoder.h"

namespace {

// Keeps the code's low byte only, so a negative code cannot overwrite the base: -3 adds 0xFD.
uint32_t library_detail(uint32_t base, int code) { return base | ((uint32_t)code & 0xFF); }

}  // namespace

// The BlockStream must be zeroed or already in use, because block_close reads its fields first.
StreamResult block_open(BlockStream* b, uint8_t method, uint32_t stream_length, uint32_t* detail) {
  block_close(b);
  uint32_t init_detail = 0;
  const StreamDecoder* d = stream_decoder(method, true, &init_detail, &b->decode_detail);
  if (!d || stream_length == 0) return STREAM_DATA_ERROR;
  b->in = (uint8_t*)malloc(STREAM_INPUT_BLOCK);
  b->state = calloc(1, d->state_size);
  if (!b->in || !b->state) {
    block_close(b);
    return STREAM_NO_MEMORY;
  }
  int rc = d->init(b->state);
  if (rc != 0) {
    *detail = library_detail(init_detail, rc);
    block_close(b);
    return rc == d->no_memory ? STREAM_NO_MEMORY : STREAM_DATA_ERROR;
  }
  // Set only once init has succeeded: block_close calls end when a decoder is set, so the failures
  // above free memory only.
  b->decoder = d;
  b->in_at = b->in;
  b->in_left = 0;
  b->left = stream_length;
  b->position = 0;
  b->ended = false;
  return STREAM_OK;
}

// With STREAM_OK, fewer bytes than wanted means that the stream has ended. After an error, got
// still counts what was decoded before it.
StreamResult block_read(BlockStream* b, StreamSource* source, uint8_t* out, uint32_t want,
                        uint32_t* got, uint32_t* detail) {
  *got = 0;
  const StreamDecoder* d = b->decoder;
  if (!d) return STREAM_DATA_ERROR;
  DecodeBuffers io = {b->in_at, b->in_left, out, want};
  StreamResult result = STREAM_OK;
  while (io.room > 0 && !b->ended) {
    if (io.in_left == 0 && b->left > 0) {
      // The last block is shortened to what remains, so the source is not asked for bytes past
      // this stream.
      uint32_t n = b->left < STREAM_INPUT_BLOCK ? b->left : STREAM_INPUT_BLOCK;
      if (!source->read(source->context, b->in, n)) {
        result = STREAM_READ_ERROR;
        break;
      }
      b->left -= n;
      io.in = b->in;
      io.in_left = n;
    }
    uint32_t input_before = io.in_left, room_before = io.room;
    int rc = 0;
    // The third argument turns true only when no input is left anywhere, so the decoder can still
    // give out what it holds.
    DecodeStep step = d->step(b->state, &io, b->left == 0 && input_before == 0, &rc);
    if (step == STEP_END) b->ended = true;
    if (step == STEP_FAILED) {
      *detail = library_detail(b->decode_detail, rc);
      result = rc == d->no_memory ? STREAM_NO_MEMORY : STREAM_DATA_ERROR;
      break;
    }
    // A call that neither read nor wrote, with input at hand or none left
    // to read, cannot be followed by one that does: the stream is cut short.
    if (step == STEP_MORE && io.room == room_before && io.in_left == input_before &&
        (io.in_left > 0 || b->left == 0)) {
      *detail = library_detail(b->decode_detail, d->cut_short);
      result = STREAM_DATA_ERROR;
      break;
    }
  }
  *got = want - io.room;
  b->position += *got;
  b->in_at = io.in;
  b->in_left = io.in_left;
  return result;
}

bool block_history(BlockStream* b, uint64_t position, uint8_t* out, uint32_t count) {
  const StreamDecoder* d = b->decoder;
  // Only output already decoded can be asked for: at position 100, 10 bytes from 90 pass and 11
  // are refused.
  if (!d || !d->history || position + count > b->position) return false;
  return d->history(b->state, position, out, count);
}

void block_close(BlockStream* b) {
  if (b->decoder) b->decoder->end(b->state);
  free(b->state);
  free(b->in);
  // Zeroing makes a second close harmless and lets block_read refuse a closed stream.
  memset(b, 0, sizeof *b);
}
