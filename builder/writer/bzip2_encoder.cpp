// bzip2 streams made with libbz2. A large content feeds one compressor piece
// after piece, which gives the bytes of compressing it whole.
#include <bzlib.h>

#include "writer/encoder.h"

namespace orvex::writer {

namespace {

// libbz2 refuses a null source even for no bytes.
char* source_of(const uint8_t* data, size_t size) {
  static char nothing = 0;
  return size ? const_cast<char*>(reinterpret_cast<const char*>(data)) : &nothing;
}

class Bzip2Pieces : public PieceStream {
 public:
  explicit Bzip2Pieces(int level) : level_(level) {}
  ~Bzip2Pieces() override {
    if (ready_) BZ2_bzCompressEnd(&stream_);
  }
  bool compress(const uint8_t* data, size_t size, bool first, bool last, Bytes* out,
                uint32_t*) override {
    // The compressor (some megabytes) is made when its first piece runs.
    if (first) ready_ = BZ2_bzCompressInit(&stream_, level_, 0, 0) == BZ_OK;
    if (!ready_) return false;
    stream_.next_in = source_of(data, size);
    stream_.avail_in = (unsigned int)size;
    const int action = last ? BZ_FINISH : BZ_RUN;
    for (;;) {
      size_t at = out->size();
      out->resize(at + 1 + size / 100 + 65536);
      stream_.next_out = reinterpret_cast<char*>(out->data() + at);
      stream_.avail_out = (unsigned int)(out->size() - at);
      int rc = BZ2_bzCompress(&stream_, action);
      out->resize(out->size() - stream_.avail_out);
      if (rc == BZ_STREAM_END) return end();
      if (rc != BZ_RUN_OK && rc != BZ_FINISH_OK) return false;
      if (!last && stream_.avail_in == 0) return true;
    }
  }
  void written(uint64_t, bool, bool, uint32_t, Bytes*) override {}

 private:
  // Frees the compressor as soon as its stream is complete.
  bool end() {
    BZ2_bzCompressEnd(&stream_);
    ready_ = false;
    return true;
  }

  const int level_;
  bz_stream stream_{};
  bool ready_ = false;
};

class Bzip2Encoder : public Encoder {
 public:
  Bytes compress(const uint8_t* data, size_t size, int level, uint32_t) const override {
    // Worst case of bzip2: 1% larger plus 600 bytes.
    unsigned int room = (unsigned int)(size + size / 100 + 601);
    Bytes out(room);
    int rc = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &room,
                                      source_of(data, size), (unsigned int)size, level, 0, 0);
    if (rc != BZ_OK) return {};
    out.resize(room);
    return out;
  }
  bool pieces_in_order() const override { return true; }
  std::unique_ptr<PieceStream> pieces(int level) const override {
    return std::make_unique<Bzip2Pieces>(level);
  }
};

}  // namespace

const Encoder& bzip2_encoder() {
  static const Bzip2Encoder encoder;
  return encoder;
}

}  // namespace orvex::writer
