#include "package/stream_decode.h"

#include <bzlib.h>
#include <stdlib.h>
#include <zlib.h>

#include "orvex/format.h"
#include "base/byte_order.h"

namespace {

uint32_t library_detail(uint32_t base, int code) { return base | ((uint32_t)code & 0xFF); }

// Takes the next block of input into `in`; returns false on a read failure.
// `*left` counts the stream bytes not yet read, `*got` the bytes taken.
bool refill(StreamSource* source, uint8_t* in, uint32_t* left, uint32_t* got) {
  uint32_t n = *left < STREAM_INPUT_BLOCK ? *left : STREAM_INPUT_BLOCK;
  *left -= n;
  *got = n;
  return n == 0 || source->read(source->context, in, n);
}

// Where decoded bytes go. Into memory the window is the destination and
// fills up; into a sink it is one block, handed on and reused after every
// call of the library.
struct Output {
  StreamSink* sink;  // null: into memory
  uint8_t* window;
  uint32_t room;
  uint32_t limit;  // into a sink: the most bytes it takes before decoding stops
  uint32_t size;
  uint32_t checksum;
  uint32_t init_base;
  uint32_t decode_base;
};

// Takes the bytes the last call produced; false when the sink failed.
bool take_output(Output* o, uint32_t produced) {
  if (o->sink && produced) {
    if (!o->sink->write(o->sink->context, o->window, produced)) return false;
    o->checksum = rolling_checksum(o->checksum, o->window, produced);
  }
  o->size += produced;
  return true;
}

// The library's state and calls, in one shape for both decoders.
struct ZlibStream {
  z_stream z = {};
  static constexpr int END = Z_STREAM_END;
  static constexpr int NO_MEMORY = Z_MEM_ERROR;
  static constexpr int CUT_SHORT = Z_BUF_ERROR;
  int init() { return inflateInit(&z); }
  void end() { inflateEnd(&z); }
  void input(uint8_t* in, uint32_t n) {
    z.next_in = in;
    z.avail_in = n;
  }
  uint32_t input_left() const { return z.avail_in; }
  void output(uint8_t* out, uint32_t room) {
    z.next_out = out;
    z.avail_out = room;
  }
  uint32_t room_left() const { return z.avail_out; }
  int step(bool finish) { return inflate(&z, finish ? Z_FINISH : Z_NO_FLUSH); }
  static bool going_on(int rc) { return rc == Z_OK || rc == Z_BUF_ERROR; }
};

struct Bzip2Stream {
  bz_stream b = {};
  static constexpr int END = BZ_STREAM_END;
  static constexpr int NO_MEMORY = BZ_MEM_ERROR;
  static constexpr int CUT_SHORT = BZ_UNEXPECTED_EOF;
  int init() { return BZ2_bzDecompressInit(&b, 0, 0); }
  void end() { BZ2_bzDecompressEnd(&b); }
  void input(uint8_t* in, uint32_t n) {
    b.next_in = (char*)in;
    b.avail_in = n;
  }
  uint32_t input_left() const { return b.avail_in; }
  void output(uint8_t* out, uint32_t room) {
    b.next_out = (char*)out;
    b.avail_out = room;
  }
  uint32_t room_left() const { return b.avail_out; }
  int step(bool) { return BZ2_bzDecompress(&b); }
  static bool going_on(int rc) { return rc == BZ_OK; }
};

template <typename Stream>
StreamResult decode(StreamSource* source, uint32_t left, uint8_t* in, Output* o, uint32_t* detail) {
  Stream st;
  int rc = st.init();
  if (rc != 0) {
    *detail = library_detail(o->init_base, rc);
    return rc == Stream::NO_MEMORY ? STREAM_NO_MEMORY : STREAM_DATA_ERROR;
  }
  st.output(o->window, o->room);
  StreamResult result = STREAM_DATA_ERROR;
  for (;;) {
    if (st.input_left() == 0 && left > 0) {
      uint32_t got;
      if (!refill(source, in, &left, &got)) {
        result = STREAM_READ_ERROR;
        break;
      }
      st.input(in, got);
    }
    if (o->sink) st.output(o->window, o->room);
    uint32_t input_before = st.input_left();
    uint32_t room_before = st.room_left();
    rc = st.step(left == 0 && input_before == 0);
    uint32_t produced = room_before - st.room_left();
    if (!take_output(o, produced)) {
      result = STREAM_WRITE_ERROR;
      break;
    }
    if (o->sink && o->size > o->limit) {
      result = STREAM_OVERFLOW;
      break;
    }
    if (rc == Stream::END) {
      result = STREAM_OK;
      break;
    }
    if (!Stream::going_on(rc)) {
      *detail = library_detail(o->decode_base, rc);
      if (rc == Stream::NO_MEMORY) result = STREAM_NO_MEMORY;
      break;
    }
    // A call that neither read nor wrote anything cannot be followed by one
    // that does: the stream is cut short, or larger than the destination.
    if (produced == 0 && st.input_left() == input_before) {
      *detail = library_detail(o->decode_base, Stream::CUT_SHORT);
      break;
    }
  }
  st.end();
  return result;
}

// The common start of both decoders: the method and the input buffer.
StreamResult decode_stream(uint8_t method, StreamSource* source, uint32_t stream_length, Output* o,
                  uint32_t* detail) {
  if (stream_length == 0) return STREAM_OK;
  if (method != orvex::METHOD_ZLIB && method != orvex::METHOD_BZIP2) return STREAM_DATA_ERROR;
  uint8_t* in = (uint8_t*)malloc(STREAM_INPUT_BLOCK);
  if (!in) return STREAM_NO_MEMORY;
  StreamResult result = method == orvex::METHOD_ZLIB
                   ? decode<ZlibStream>(source, stream_length, in, o, detail)
                   : decode<Bzip2Stream>(source, stream_length, in, o, detail);
  free(in);
  return result;
}

}  // namespace

StreamResult decode_stream_to_sink(uint8_t method, StreamSource* source, uint32_t stream_length,
                                   StreamSink* sink, uint32_t limit, uint32_t* size,
                                   uint32_t* checksum, uint32_t* detail) {
  bool zlib = method == orvex::METHOD_ZLIB;
  Output o = {sink, nullptr, STREAM_OUTPUT_BLOCK, limit, 0, 0,
              zlib ? DETAIL_ZLIB_FILE_INIT : DETAIL_BZIP2_FILE_INIT,
              zlib ? DETAIL_ZLIB_FILE_DECODE : DETAIL_BZIP2_FILE_DECODE};
  StreamResult result = STREAM_NO_MEMORY;
  o.window = (uint8_t*)malloc(STREAM_OUTPUT_BLOCK);
  if (o.window) result = decode_stream(method, source, stream_length, &o, detail);
  free(o.window);
  if (size) *size = o.size;
  if (checksum) *checksum = o.checksum;
  return result;
}

StreamResult decode_stream_to_memory(uint8_t method, StreamSource* source, uint32_t stream_length,
                            uint8_t* destination, uint32_t destination_size, uint32_t* produced,
                            uint32_t* detail) {
  bool zlib = method == orvex::METHOD_ZLIB;
  Output o = {nullptr, destination, destination_size, destination_size, 0, 0,
              zlib ? DETAIL_ZLIB_MEMORY_INIT : DETAIL_BZIP2_MEMORY_INIT,
              zlib ? DETAIL_ZLIB_MEMORY_DECODE : DETAIL_BZIP2_MEMORY_DECODE};
  StreamResult result = decode_stream(method, source, stream_length, &o, detail);
  *produced = o.size;
  return result;
}
