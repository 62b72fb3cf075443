// A stream decoded a piece at a time and kept open between the pieces: the
// reader of a solid block, which hands out one item's bytes after another
// and passes over those of items it skips. Independent of where the bytes
// come from: every call takes the source that reads the compressed input.
#pragma once
#include <stdint.h>

#include "package/stream_decode.h"

struct StreamDecoder;

struct BlockStream {
  const StreamDecoder* decoder;  // null while closed
  void* state;
  uint8_t* in;
  uint8_t* in_at;
  uint32_t in_left;
  uint32_t left;      // stream bytes not yet read from the source
  uint64_t position;  // decoded bytes handed out so far
  uint32_t decode_detail;
  bool ended;
};

// Opens a stream of `stream_length` bytes of the given method (the method
// byte already read); detail codes are those of decoding into a file.
// Anything but STREAM_OK leaves it closed, with `detail` set when the
// library failed.
StreamResult block_open(BlockStream* b, uint8_t method, uint32_t stream_length, uint32_t* detail);

// Decodes up to `want` bytes into `out`; `*got` is less only at the end of
// the stream. A failure leaves the stream unusable (close it).
StreamResult block_read(BlockStream* b, StreamSource* source, uint8_t* out, uint32_t want,
                        uint32_t* got, uint32_t* detail);

// Copies `count` bytes that were handed out from `position` on, while the
// decoder's window still holds them; false when it does not.
bool block_history(BlockStream* b, uint64_t position, uint8_t* out, uint32_t count);

void block_close(BlockStream* b);
