#include "package/stream_decode.h"

#include <bzlib.h>
#include <stdlib.h>
#include <zlib.h>

#include "orvex/format.h"
#include "package/byte_order.h"

namespace {

uint32_t library_detail(uint32_t base, int code) { return base | ((uint32_t)code & 0xFF); }

// Takes the next block of input into `in`; returns false on a read failure.
// `*left` counts the stream bytes not yet read, `*got` the bytes taken.
bool refill(StreamSource* source, uint8_t* in, uint32_t* left, uint32_t* got) {
  uint32_t n = *left < STREAM_INPUT_BLOCK ? *left : STREAM_INPUT_BLOCK;
  *left -= n;
  *got = n;
  return n == 0 || source->read(source->context, in, n) == 0;
}

int zlib_to_memory(StreamSource* source, uint32_t left, uint8_t* in, uint8_t* destination,
                   uint32_t destination_size, uint32_t* produced, uint32_t* detail) {
  z_stream z = {};
  int rc = inflateInit(&z);
  if (rc != Z_OK) {
    *detail = library_detail(DETAIL_ZLIB_MEMORY_INIT, rc);
    return rc == Z_MEM_ERROR ? STREAM_NO_MEMORY : STREAM_DATA_ERROR;
  }
  z.next_out = destination;
  z.avail_out = destination_size;
  int result = STREAM_DATA_ERROR;
  for (;;) {
    if (z.avail_in == 0 && left > 0) {
      uint32_t got;
      if (!refill(source, in, &left, &got)) {
        result = STREAM_READ_ERROR;
        break;
      }
      z.next_in = in;
      z.avail_in = got;
    }
    bool input_used_up = left == 0 && z.avail_in == 0;
    uint32_t room_before = z.avail_out;
    rc = inflate(&z, input_used_up ? Z_FINISH : Z_NO_FLUSH);
    if (rc == Z_STREAM_END) {
      result = STREAM_OK;
      break;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      *detail = library_detail(DETAIL_ZLIB_MEMORY_DECODE, rc);
      if (rc == Z_MEM_ERROR) result = STREAM_NO_MEMORY;
      break;
    }
    // No output from a call that had nothing new to read, or no room left:
    // the stream is cut short or larger than the destination.
    if (z.avail_out == room_before && (input_used_up || z.avail_out == 0)) {
      *detail = library_detail(DETAIL_ZLIB_MEMORY_DECODE, Z_BUF_ERROR);
      break;
    }
  }
  *produced = destination_size - z.avail_out;
  inflateEnd(&z);
  return result;
}

int bzip2_to_memory(StreamSource* source, uint32_t left, uint8_t* in, uint8_t* destination,
                    uint32_t destination_size, uint32_t* produced, uint32_t* detail) {
  bz_stream b = {};
  int rc = BZ2_bzDecompressInit(&b, 0, 0);
  if (rc != BZ_OK) {
    *detail = library_detail(DETAIL_BZIP2_MEMORY_INIT, rc);
    return rc == BZ_MEM_ERROR ? STREAM_NO_MEMORY : STREAM_DATA_ERROR;
  }
  b.next_out = (char*)destination;
  b.avail_out = destination_size;
  int result = STREAM_DATA_ERROR;
  for (;;) {
    if (b.avail_in == 0 && left > 0) {
      uint32_t got;
      if (!refill(source, in, &left, &got)) {
        result = STREAM_READ_ERROR;
        break;
      }
      b.next_in = (char*)in;
      b.avail_in = got;
    }
    bool input_used_up = left == 0 && b.avail_in == 0;
    uint32_t room_before = b.avail_out;
    uint32_t input_before = b.avail_in;
    rc = BZ2_bzDecompress(&b);
    if (rc == BZ_STREAM_END) {
      result = STREAM_OK;
      break;
    }
    if (rc != BZ_OK) {
      *detail = library_detail(DETAIL_BZIP2_MEMORY_DECODE, rc);
      result = rc == BZ_MEM_ERROR ? STREAM_NO_MEMORY : STREAM_DATA_ERROR;
      break;
    }
    bool progress = b.avail_out != room_before || b.avail_in != input_before;
    if ((input_used_up && b.avail_out == room_before) || (b.avail_out == 0 && !progress)) {
      // Truncated stream, or no room left for what remains of it.
      break;
    }
  }
  *produced = destination_size - b.avail_out;
  BZ2_bzDecompressEnd(&b);
  return result;
}

// Where decoded blocks go: the sink, with the running size and checksum.
struct Output {
  StreamSink* sink;
  uint8_t* block;
  uint32_t size;
  uint32_t checksum;
};

bool emit(Output* o, uint32_t count) {
  if (count == 0) return true;
  if (o->sink->write(o->sink->context, o->block, count) != 0) return false;
  o->size += count;
  o->checksum = rolling_checksum(o->checksum, o->block, count);
  return true;
}

int zlib_to_sink(StreamSource* source, uint32_t left, uint8_t* in, Output* o, uint32_t* detail) {
  z_stream z = {};
  int rc = inflateInit(&z);
  if (rc != Z_OK) {
    *detail = library_detail(DETAIL_ZLIB_FILE_INIT, rc);
    return rc == Z_MEM_ERROR ? STREAM_NO_MEMORY : STREAM_DATA_ERROR;
  }
  int result = STREAM_DATA_ERROR;
  for (;;) {
    if (z.avail_in == 0 && left > 0) {
      uint32_t got;
      if (!refill(source, in, &left, &got)) {
        result = STREAM_READ_ERROR;
        break;
      }
      z.next_in = in;
      z.avail_in = got;
    }
    bool input_used_up = left == 0 && z.avail_in == 0;
    z.next_out = o->block;
    z.avail_out = STREAM_OUTPUT_BLOCK;
    rc = inflate(&z, input_used_up ? Z_FINISH : Z_NO_FLUSH);
    uint32_t produced = STREAM_OUTPUT_BLOCK - z.avail_out;
    if (!emit(o, produced)) {
      result = STREAM_WRITE_ERROR;
      break;
    }
    if (rc == Z_STREAM_END) {
      result = STREAM_OK;
      break;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      *detail = library_detail(DETAIL_ZLIB_FILE_DECODE, rc);
      if (rc == Z_MEM_ERROR) result = STREAM_NO_MEMORY;
      break;
    }
    if (input_used_up && produced == 0) {
      // The stream ends before its end mark.
      *detail = library_detail(DETAIL_ZLIB_FILE_DECODE, Z_BUF_ERROR);
      break;
    }
  }
  inflateEnd(&z);
  return result;
}

int bzip2_to_sink(StreamSource* source, uint32_t left, uint8_t* in, Output* o,
                  uint32_t* detail) {
  bz_stream b = {};
  int rc = BZ2_bzDecompressInit(&b, 0, 0);
  if (rc != BZ_OK) {
    *detail = library_detail(DETAIL_BZIP2_FILE_INIT, rc);
    return rc == BZ_MEM_ERROR ? STREAM_NO_MEMORY : STREAM_DATA_ERROR;
  }
  int result = STREAM_DATA_ERROR;
  for (;;) {
    if (b.avail_in == 0 && left > 0) {
      uint32_t got;
      if (!refill(source, in, &left, &got)) {
        result = STREAM_READ_ERROR;
        break;
      }
      b.next_in = (char*)in;
      b.avail_in = got;
    }
    bool input_used_up = left == 0 && b.avail_in == 0;
    b.next_out = (char*)o->block;
    b.avail_out = STREAM_OUTPUT_BLOCK;
    rc = BZ2_bzDecompress(&b);
    uint32_t produced = STREAM_OUTPUT_BLOCK - b.avail_out;
    if (!emit(o, produced)) {
      result = STREAM_WRITE_ERROR;
      break;
    }
    if (rc == BZ_STREAM_END) {
      result = STREAM_OK;
      break;
    }
    if (rc != BZ_OK) {
      *detail = library_detail(DETAIL_BZIP2_FILE_DECODE, rc);
      if (rc == BZ_MEM_ERROR) result = STREAM_NO_MEMORY;
      break;
    }
    if (input_used_up && produced == 0) {
      *detail = library_detail(DETAIL_BZIP2_FILE_DECODE, BZ_UNEXPECTED_EOF);
      break;
    }
  }
  BZ2_bzDecompressEnd(&b);
  return result;
}

}  // namespace

int decode_stream_to_sink(uint8_t method, StreamSource* source, uint32_t stream_length,
                          StreamSink* sink, uint32_t* size, uint32_t* checksum,
                          uint32_t* detail) {
  if (size) *size = 0;
  if (checksum) *checksum = 0;
  if (stream_length == 0) return STREAM_OK;
  if (method != orvex::METHOD_ZLIB && method != orvex::METHOD_BZIP2) return STREAM_DATA_ERROR;
  uint8_t* in = (uint8_t*)malloc(STREAM_INPUT_BLOCK);
  uint8_t* block = (uint8_t*)malloc(STREAM_OUTPUT_BLOCK);
  int result = STREAM_NO_MEMORY;
  Output o = {sink, block, 0, 0};
  if (in && block) {
    result = method == orvex::METHOD_ZLIB ? zlib_to_sink(source, stream_length, in, &o, detail)
                                          : bzip2_to_sink(source, stream_length, in, &o, detail);
  }
  free(block);
  free(in);
  if (size) *size = o.size;
  if (checksum) *checksum = o.checksum;
  return result;
}

int decode_stream_to_memory(uint8_t method, StreamSource* source, uint32_t stream_length,
                            uint8_t* destination, uint32_t destination_size, uint32_t* produced,
                            uint32_t* detail) {
  *produced = 0;
  if (stream_length == 0) return STREAM_OK;
  if (method != orvex::METHOD_ZLIB && method != orvex::METHOD_BZIP2) return STREAM_DATA_ERROR;
  uint8_t* in = (uint8_t*)malloc(STREAM_INPUT_BLOCK);
  if (!in) return STREAM_NO_MEMORY;
  int result = method == orvex::METHOD_ZLIB
                   ? zlib_to_memory(source, stream_length, in, destination, destination_size,
                                    produced, detail)
                   : bzip2_to_memory(source, stream_length, in, destination, destination_size,
                                     produced, detail);
  free(in);
  return result;
}
