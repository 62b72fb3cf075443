/*
 * Compresses large contents piece by piece, by two different routes. Each zlib piece gets a raw
 * deflate compressor of its own, and the outputs join into one stream when placed in input order.
 * Checksums can likewise be taken per piece and joined afterwards. Bzip2Stream instead keeps one
 * compressor across calls, so its input must arrive in order and end with a call that sets last.
 */
#include "writer/stream_pieces.h"

#include <zlib.h>

#include <algorithm>

namespace orvex::writer {

namespace {

// The zlib header zlib itself writes for this level (32 KiB window).
void put_zlib_header(Bytes& out, int level) {
  const uint8_t cmf = 0x78;
  const int flevel = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  uint8_t flg = (uint8_t)(flevel << 6);
  // The two header bytes, read as a big-endian number, must be a multiple of 31. At level 6, flg
  // starts as 128; 30848 leaves 3, so 28 is added and the header is 78 9C.
  flg = (uint8_t)(flg + 31 - (cmf * 256 + flg) % 31);
  out.push_back(cmf);
  out.push_back(flg);
}

}  // namespace

bool deflate_piece(const uint8_t* dictionary, size_t dictionary_size, const uint8_t* data, size_t size,
                   bool first, bool last, int level, Bytes* out) {
  level = std::clamp(level, 1, 9);
  z_stream z{};
  // Negative window bits give raw deflate, without the header or checksum that zlib would
  // otherwise put around every piece.
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  bool ok = dictionary_size == 0 ||
            deflateSetDictionary(&z, dictionary, (uInt)std::min(dictionary_size, DEFLATE_WINDOW)) == Z_OK;
  if (first) put_zlib_header(*out, level);
  size_t start = out->size();
  // The bound covers the stream; a sync flush adds at most a few bytes more.
  out->resize(start + deflateBound(&z, (uLong)size) + 16);
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = (uInt)size;
  z.next_out = out->data() + start;
  z.avail_out = (uInt)(out->size() - start);
  int rc = ok ? deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH) : Z_MEM_ERROR;
  // A sync flush reports Z_OK and a finished stream Z_STREAM_END; input left over counts as
  // failure.
  ok = ok && (last ? rc == Z_STREAM_END : rc == Z_OK) && z.avail_in == 0;
  out->resize(out->size() - z.avail_out);
  deflateEnd(&z);
  return ok;
}

uint32_t adler32_of(const uint8_t* data, size_t size, uint32_t value) {
  while (size > 0) {
    // zlib takes a 32-bit length, so 3 GiB goes through in three calls.
    uInt n = (uInt)std::min<size_t>(size, 1u << 30);
    value = (uint32_t)adler32(value, data, n);
    data += n;
    size -= n;
  }
  return value;
}

// Works from the two values and the length alone, without reading the data again; the second value
// must have been started from 1.
uint32_t adler32_joined(uint32_t first, uint32_t second, uint64_t second_size) {
  return (uint32_t)adler32_combine64(first, second, (z_off64_t)second_size);
}

Bzip2Stream::Bzip2Stream(int level) { ready_ = BZ2_bzCompressInit(&stream_, level, 0, 0) == BZ_OK; }

Bzip2Stream::~Bzip2Stream() {
  if (ready_) BZ2_bzCompressEnd(&stream_);
}

bool Bzip2Stream::add(const uint8_t* data, size_t size, bool last, Bytes* out) {
  if (!ready_) return false;
  static char nothing = 0;  // libbz2 refuses a null source even for no bytes
  stream_.next_in = size ? const_cast<char*>(reinterpret_cast<const char*>(data)) : &nothing;
  stream_.avail_in = (unsigned int)size;
  const int action = last ? BZ_FINISH : BZ_RUN;
  for (;;) {
    size_t at = out->size();
    out->resize(at + 1 + size / 100 + 65536);
    stream_.next_out = reinterpret_cast<char*>(out->data() + at);
    stream_.avail_out = (unsigned int)(out->size() - at);
    int rc = BZ2_bzCompress(&stream_, action);
    out->resize(out->size() - stream_.avail_out);
    if (rc == BZ_STREAM_END) return true;
    if (rc != BZ_RUN_OK && rc != BZ_FINISH_OK) return false;
    // Input being used up does not mean all output is out: the compressor may hold a block back
    // until a later call. With last set, the loop goes on until the stream end is reported.
    if (!last && stream_.avail_in == 0) return true;
  }
}

}  // namespace orvex::writer
