// zlib streams made with libdeflate. A large content is cut into pieces
// compressed on their own and joined by sync flushes into one stream.
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "writer/encoder.h"

namespace orvex::writer {

namespace {

// Compressors are kept for the next content: making one costs more than
// compressing a small file. In one pool, not one per thread: MinGW's
// threads may free a thread's own storage before its destructors run.
class KeptCompressor {
 public:
  explicit KeptCompressor(int level) : level_(level) {
    {
      std::lock_guard<std::mutex> lock(pool().mutex);
      auto& kept = pool().kept;
      auto it = std::find_if(kept.begin(), kept.end(), [&](auto& k) { return k.first == level; });
      if (it != kept.end()) {
        c_ = it->second;
        kept.erase(it);
        return;
      }
    }
    c_ = libdeflate_alloc_compressor(level);  // null when out of memory
  }
  ~KeptCompressor() {
    if (!c_) return;
    std::lock_guard<std::mutex> lock(pool().mutex);
    pool().kept.push_back({level_, c_});
  }
  KeptCompressor(const KeptCompressor&) = delete;
  KeptCompressor& operator=(const KeptCompressor&) = delete;
  libdeflate_compressor* get() const { return c_; }

 private:
  struct Pool {
    std::mutex mutex;
    std::vector<std::pair<int, libdeflate_compressor*>> kept;
    ~Pool() {
      for (auto& k : kept) libdeflate_free_compressor(k.second);
    }
  };
  static Pool& pool() {
    static Pool p;
    return p;
  }
  const int level_;
  libdeflate_compressor* c_ = nullptr;
};

// The zlib header zlib itself writes for this level (32 KiB window).
void put_zlib_header(Bytes& out, int level) {
  const uint8_t cmf = 0x78;
  const int flevel = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  uint8_t flg = (uint8_t)(flevel << 6);
  flg = (uint8_t)(flg + 31 - (cmf * 256 + flg) % 31);
  out.push_back(cmf);
  out.push_back(flg);
}

// Where the final block of a raw deflate stream begins and where the stream
// ends, in bits; found by decoding it block by block. False when the stream
// does not decode to its end exactly.
bool final_block_bits(const uint8_t* stream, size_t size, uint64_t* final_at, uint64_t* end_at) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(stream);
  z.avail_in = (uInt)size;
  uint8_t scratch[1u << 15];
  *final_at = *end_at = 0;
  int rc;
  do {
    z.next_out = scratch;
    z.avail_out = sizeof scratch;
    rc = inflate(&z, Z_BLOCK);
    // Just after a block's end code (128): the next block's header starts
    // here, or, after the final block (64), the stream ends here.
    const uint64_t at = (uint64_t)z.total_in * 8 - (z.data_type & 7);
    if (rc == Z_OK && (z.data_type & 128)) *((z.data_type & 64) ? end_at : final_at) = at;
  } while (rc == Z_OK);
  const bool ok = rc == Z_STREAM_END && z.total_in == size && *end_at > *final_at;
  inflateEnd(&z);
  return ok;
}

// Turns a whole raw deflate stream into one that continues: its final
// block marked not final, then an empty stored block (a sync flush) to end
// on a byte boundary.
bool continue_after(Bytes& out, size_t start) {
  uint64_t final_at, end_at;
  if (!final_block_bits(out.data() + start, out.size() - start, &final_at, &end_at)) return false;
  out[start + final_at / 8] &= (uint8_t) ~(1u << (final_at % 8));
  const unsigned used = (unsigned)(end_at % 8);  // bits of the last byte in use; 0: all
  if (used) out.back() &= (uint8_t)((1u << used) - 1);
  // The stored block's three header bits (all zero) fit in the last byte's
  // unused bits, or take a byte of their own; its lengths follow aligned.
  if (used == 0 || used > 5) out.push_back(0);
  for (uint8_t b : {0x00, 0x00, 0xFF, 0xFF}) out.push_back(b);
  return true;
}

// One piece: the first starts with the zlib header, each but the last ends
// byte-aligned with a sync flush, the last ends the deflate stream. Same
// compressor and level as whole contents.
bool deflate_piece(const uint8_t* data, size_t size, bool first, bool last, int level, Bytes* out) {
  KeptCompressor kept(level);
  libdeflate_compressor* c = kept.get();
  if (!c) return false;
  if (first) put_zlib_header(*out, level);
  const size_t start = out->size();
  out->resize(start + libdeflate_deflate_compress_bound(c, size));
  const size_t n =
      libdeflate_deflate_compress(c, data, size, out->data() + start, out->size() - start);
  out->resize(start + n);
  return n > 0 && (last || continue_after(*out, start));
}

uint32_t adler32_of(const uint8_t* data, size_t size) {
  uint32_t value = 1;
  while (size > 0) {
    uInt n = (uInt)std::min<size_t>(size, 1u << 30);
    value = (uint32_t)adler32(value, data, n);
    data += n;
    size -= n;
  }
  return value;
}

// The pieces' Adler-32 values, joined in order, give the stream's trailer.
class ZlibPieces : public PieceStream {
 public:
  explicit ZlibPieces(int level) : level_(level) {}
  bool compress(const uint8_t* data, size_t size, bool first, bool last, Bytes* out,
                uint32_t* note) override {
    *note = adler32_of(data, size);
    return deflate_piece(data, size, first, last, level_, out);
  }
  void written(uint64_t size, bool first, bool last, uint32_t note, Bytes* after) override {
    // A piece is far below the 2 GiB that z_off_t holds on every host.
    adler_ = first ? note : (uint32_t)adler32_combine(adler_, note, (z_off_t)size);
    if (last)
      for (int s = 24; s >= 0; s -= 8) after->push_back((uint8_t)(adler_ >> s));
  }

 private:
  const int level_;
  uint32_t adler_ = 1;
};

class ZlibEncoder : public Encoder {
 public:
  Bytes compress(const uint8_t* data, size_t size, int level, uint32_t) const override {
    KeptCompressor kept(level);
    libdeflate_compressor* c = kept.get();
    if (!c) return {};
    Bytes out(libdeflate_zlib_compress_bound(c, size));
    size_t n = libdeflate_zlib_compress(c, data, size, out.data(), out.size());
    out.resize(n);
    return out;
  }
  bool pieces_in_order() const override { return false; }
  std::unique_ptr<PieceStream> pieces(int level) const override {
    return std::make_unique<ZlibPieces>(level);
  }
};

}  // namespace

const Encoder& zlib_encoder() {
  static const ZlibEncoder encoder;
  return encoder;
}

}  // namespace orvex::writer
