#include "package/stream_decode.h"

#include <stdlib.h>

#include "base/byte_order.h"
#include "orvex/format.h"
#include "package/stream_decoder.h"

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

// The detail-code bases of one way of decoding (into a file or memory).
struct DetailBases {
  uint32_t init;
  uint32_t decode;
};

// One row per compression method.
struct MethodDecoder {
  uint8_t method;
  const StreamDecoder* decoder;
  DetailBases file;
  DetailBases memory;
};

const MethodDecoder METHOD_DECODERS[] = {
    {orvex::METHOD_ZLIB,
     &ZLIB_DECODER,
     {DETAIL_ZLIB_FILE_INIT, DETAIL_ZLIB_FILE_DECODE},
     {DETAIL_ZLIB_MEMORY_INIT, DETAIL_ZLIB_MEMORY_DECODE}},
    {orvex::METHOD_BZIP2,
     &BZIP2_DECODER,
     {DETAIL_BZIP2_FILE_INIT, DETAIL_BZIP2_FILE_DECODE},
     {DETAIL_BZIP2_MEMORY_INIT, DETAIL_BZIP2_MEMORY_DECODE}},
    {orvex::METHOD_LZMA,
     &LZMA_DECODER,
     {DETAIL_LZMA_FILE_INIT, DETAIL_LZMA_FILE_DECODE},
     {DETAIL_LZMA_MEMORY_INIT, DETAIL_LZMA_MEMORY_DECODE}},
};

const MethodDecoder* decoder_of(uint8_t method) {
  for (const MethodDecoder& d : METHOD_DECODERS)
    if (d.method == method) return &d;
  return nullptr;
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

StreamResult decode(const StreamDecoder* d, void* state, const DetailBases* details,
                    StreamSource* source, uint32_t left, uint8_t* in, Output* o, uint32_t* detail) {
  int rc = d->init(state);
  if (rc != 0) {
    *detail = library_detail(details->init, rc);
    return rc == d->no_memory ? STREAM_NO_MEMORY : STREAM_DATA_ERROR;
  }
  DecodeBuffers io = {in, 0, o->window, o->room};
  StreamResult result = STREAM_DATA_ERROR;
  for (;;) {
    if (io.in_left == 0 && left > 0) {
      uint32_t got;
      if (!refill(source, in, &left, &got)) {
        result = STREAM_READ_ERROR;
        break;
      }
      io.in = in;
      io.in_left = got;
    }
    if (o->sink) {
      io.out = o->window;
      io.room = o->room;
    }
    uint32_t input_before = io.in_left;
    uint32_t room_before = io.room;
    DecodeStep step = d->step(state, &io, left == 0 && input_before == 0, &rc);
    uint32_t produced = room_before - io.room;
    if (!take_output(o, produced)) {
      result = STREAM_WRITE_ERROR;
      break;
    }
    if (o->sink && o->size > o->limit) {
      result = STREAM_OVERFLOW;
      break;
    }
    if (step == STEP_END) {
      result = STREAM_OK;
      break;
    }
    if (step == STEP_FAILED) {
      *detail = library_detail(details->decode, rc);
      if (rc == d->no_memory) result = STREAM_NO_MEMORY;
      break;
    }
    // A call that neither read nor wrote anything cannot be followed by one
    // that does: the stream is cut short, or larger than the destination.
    if (produced == 0 && io.in_left == input_before) {
      *detail = library_detail(details->decode, d->cut_short);
      break;
    }
  }
  d->end(state);
  return result;
}

// The common start of every decoder: the method, its state and the input
// buffer.
StreamResult decode_stream(uint8_t method, StreamSource* source, uint32_t stream_length, Output* o,
                           uint32_t* detail) {
  if (stream_length == 0) return STREAM_OK;
  const MethodDecoder* m = decoder_of(method);
  if (!m) return STREAM_DATA_ERROR;
  uint8_t* in = (uint8_t*)malloc(STREAM_INPUT_BLOCK);
  void* state = calloc(1, m->decoder->state_size);
  StreamResult result = STREAM_NO_MEMORY;
  if (in && state)
    result = decode(m->decoder, state, o->sink ? &m->file : &m->memory, source, stream_length, in,
                    o, detail);
  free(state);
  free(in);
  return result;
}

}  // namespace

const StreamDecoder* stream_decoder(uint8_t method, bool into_file, uint32_t* init_detail,
                                    uint32_t* decode_detail) {
  const MethodDecoder* m = decoder_of(method);
  if (!m) return nullptr;
  const DetailBases& bases = into_file ? m->file : m->memory;
  *init_detail = bases.init;
  *decode_detail = bases.decode;
  return m->decoder;
}

StreamResult decode_stream_to_sink(uint8_t method, StreamSource* source, uint32_t stream_length,
                                   StreamSink* sink, uint32_t limit, uint32_t* size,
                                   uint32_t* checksum, uint32_t* detail) {
  Output o = {sink, nullptr, STREAM_OUTPUT_BLOCK, limit, 0, 0};
  StreamResult result = STREAM_NO_MEMORY;
  o.window = (uint8_t*)malloc(STREAM_OUTPUT_BLOCK);
  if (o.window) result = decode_stream(method, source, stream_length, &o, detail);
  free(o.window);
  if (size) *size = o.size;
  if (checksum) *checksum = o.checksum;
  return result;
}

StreamResult decode_stream_to_memory(uint8_t method, StreamSource* source, uint32_t stream_length,
                                     uint8_t* destination, uint32_t destination_size,
                                     uint32_t* produced, uint32_t* detail) {
  Output o = {nullptr, destination, destination_size, destination_size, 0, 0};
  StreamResult result = decode_stream(method, source, stream_length, &o, detail);
  *produced = o.size;
  return result;
}
