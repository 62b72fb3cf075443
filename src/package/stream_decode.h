// The stream decoders of the compression methods, independent of where the
// bytes come from: the caller supplies a source that reads the compressed
// input.
#pragma once
#include <stdint.h>

enum StreamResult : int {
  STREAM_OK = 0,
  STREAM_DATA_ERROR = 1,
  STREAM_NO_MEMORY = 2,
  STREAM_READ_ERROR = 3,
  STREAM_WRITE_ERROR = 4,
  STREAM_OVERFLOW = 5,  // the output passed its limit; decoding stopped there
};

// Base values of the detail code; the low byte holds the library's code.
constexpr uint32_t DETAIL_ZLIB_FILE_INIT = 0x1000;
constexpr uint32_t DETAIL_ZLIB_FILE_DECODE = 0x1100;
constexpr uint32_t DETAIL_BZIP2_FILE_INIT = 0x2000;
constexpr uint32_t DETAIL_BZIP2_FILE_DECODE = 0x2100;
constexpr uint32_t DETAIL_ZLIB_MEMORY_INIT = 0x3000;
constexpr uint32_t DETAIL_ZLIB_MEMORY_DECODE = 0x3100;
constexpr uint32_t DETAIL_BZIP2_MEMORY_INIT = 0x4000;
constexpr uint32_t DETAIL_BZIP2_MEMORY_DECODE = 0x4100;
constexpr uint32_t DETAIL_LZMA_FILE_INIT = 0x5000;
constexpr uint32_t DETAIL_LZMA_FILE_DECODE = 0x5100;
constexpr uint32_t DETAIL_LZMA_MEMORY_INIT = 0x6000;
constexpr uint32_t DETAIL_LZMA_MEMORY_DECODE = 0x6100;

// The LZMA decoder's low byte beside the SDK's own codes (1 data, 2 memory,
// 4 unsupported header, 6 cut short): a stream whose dictionary is larger
// than the package allows.
constexpr int LZMA_DICTIONARY_REFUSED = 0x20;

// The largest dictionary an LZMA stream may state (the package's, at most
// LZMA_DICTIONARY_LIMIT); a stream stating more fails before anything is
// allocated for it.
void set_lzma_dictionary_limit(uint32_t bytes);

constexpr uint32_t STREAM_INPUT_BLOCK = 8192;
constexpr uint32_t STREAM_OUTPUT_BLOCK = 32768;

struct StreamSource {
  // Reads exactly `count` bytes; false on failure.
  bool (*read)(void* context, uint8_t* buffer, uint32_t count);
  void* context;
};

struct StreamSink {
  // Writes exactly `count` bytes; false on failure.
  bool (*write)(void* context, const uint8_t* buffer, uint32_t count);
  void* context;
};

// Decodes `stream_length` bytes of a stream of the given method into
// `destination` (room `destination_size`). `produced` receives the number of
// bytes written; `detail` receives the detail code of a failing library call
// (left unchanged otherwise).
StreamResult decode_stream_to_memory(uint8_t method, StreamSource* source, uint32_t stream_length,
                                     uint8_t* destination, uint32_t destination_size,
                                     uint32_t* produced, uint32_t* detail);

// Decodes `stream_length` bytes of a stream of the given method and hands
// the output to `sink` in blocks of at most STREAM_OUTPUT_BLOCK bytes. Once
// more than `limit` bytes were handed on, decoding stops with
// STREAM_OVERFLOW: at most one block beyond the limit is ever written.
// `size` and `checksum` (optional) start at 0 and count every byte handed
// on; `detail` receives the detail code of a failing library call.
StreamResult decode_stream_to_sink(uint8_t method, StreamSource* source, uint32_t stream_length,
                                   StreamSink* sink, uint32_t limit, uint32_t* size,
                                   uint32_t* checksum, uint32_t* detail);
