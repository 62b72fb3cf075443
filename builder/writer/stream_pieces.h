// Compressed streams made piece by piece, for contents too large to hold in
// memory at once. A zlib stream is cut into pieces compressed on their own
// and joined by sync flushes; bzip2 feeds one compressor piece after piece,
// which gives the same bytes as compressing the whole input at once.
#pragma once
#include <bzlib.h>

#include <cstdint>

#include "writer/package_writer.h"

namespace orvex::writer {

// Appends one piece of a zlib stream to `out`: the first starts with the
// zlib header, each but the last ends byte-aligned with a sync flush, the
// last ends the deflate stream; the caller appends the Adler-32 of the
// whole input (big-endian). Same compressor and level (libdeflate, 1-12)
// as whole contents. False when out of memory.
bool deflate_piece(const uint8_t* data, size_t size, bool first, bool last, int level, Bytes* out);

// Adler-32 of `data` continuing from `value` (1 for a fresh start), and of
// two inputs joined, from their values and the second one's length.
uint32_t adler32_of(const uint8_t* data, size_t size, uint32_t value = 1);
uint32_t adler32_joined(uint32_t first, uint32_t second, uint64_t second_size);

// One bzip2 stream fed in pieces.
class Bzip2Stream {
 public:
  explicit Bzip2Stream(int level);
  ~Bzip2Stream();
  Bzip2Stream(const Bzip2Stream&) = delete;
  Bzip2Stream& operator=(const Bzip2Stream&) = delete;
  // Appends to `out` what the compressor gives for `data`; `last` ends the
  // stream. False when the compressor failed (out of memory).
  bool add(const uint8_t* data, size_t size, bool last, Bytes* out);

 private:
  bz_stream stream_{};
  bool ready_ = false;
};

}  // namespace orvex::writer
