// What the decode loop needs of one decompression library: its calls on a
// state of its own, fed and drained through plain pointers and counts.
#pragma once
#include <stdint.h>

struct DecodeBuffers {
  uint8_t* in;
  uint32_t in_left;
  uint8_t* out;
  uint32_t room;
};

enum DecodeStep { STEP_MORE, STEP_END, STEP_FAILED };

struct StreamDecoder {
  uint32_t state_size;  // the loop hands over this many bytes, zeroed
  // 0, or the library's code.
  int (*init)(void* state);
  // Decodes from the input into the output and moves both on; `finish`
  // says no further input follows. On STEP_FAILED *code is the library's.
  DecodeStep (*step)(void* state, DecodeBuffers* io, bool finish, int* code);
  void (*end)(void* state);
  int no_memory;  // the library's code for out of memory
  int cut_short;  // its code for a stream that stops before its end
  // Optional: copies `count` decoded bytes from stream position `position`
  // while the decoder's window still holds them; false when it does not.
  bool (*history)(void* state, uint64_t position, uint8_t* out, uint32_t count);
};

extern const StreamDecoder ZLIB_DECODER;
extern const StreamDecoder BZIP2_DECODER;
extern const StreamDecoder LZMA_DECODER;

// The decoder of a method and its detail-code bases for decoding into a
// file or into memory; null for a method no decoder takes.
const StreamDecoder* stream_decoder(uint8_t method, bool into_file, uint32_t* init_detail,
                                    uint32_t* decode_detail);
