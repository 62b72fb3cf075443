/*
 * Builds LZMA streams in memory: a six-byte header, then segments that each carry a four-byte
 * length word ahead of raw LZMA data. lzma_segment compresses for both routes: the encoder's
 * compress turns a whole content into one segment, and lzma_segmented_stream makes one or more,
 * each primed with the input before it. The header goes out first and names the same dictionary
 * the segments use. Conversion of x86 code has to come before compression, and is_x86_image tells
 * from a file's first bytes whether it is such code.
 */
#include "writer/lzma_encoder.h"

#include <lzma.h>

#include <algorithm>

#include "Bra.h"
#include "writer/package_writer.h"

namespace orvex::writer {

namespace {

lzma_options_lzma level_options(int level, uint32_t dictionary) {
  lzma_options_lzma o;
  lzma_lzma_preset(&o, (uint32_t)level);
  o.dict_size = dictionary;
  return o;
}

// With the presets' lc 3, lp 0 and pb 2 this gives (2 * 5 + 0) * 9 + 3 = 93, or 0x5D.
uint8_t properties_byte(const lzma_options_lzma& o) {
  return (uint8_t)((o.pb * 5 + o.lp) * 9 + o.lc);
}

// A whole content as one stream of one segment.
class LzmaEncoder : public Encoder {
 public:
  Bytes compress(const uint8_t* data, size_t size, int level, uint32_t most) const override {
    const uint32_t dictionary =
        lzma_stream_dictionary(most ? most : lzma_level_dictionary(level), size);
    Bytes out;
    put_lzma_header(out, false, dictionary);
    if (!lzma_segment(nullptr, 0, data, size, level, dictionary, true, &out)) return {};
    return out;
  }
  // Large contents are cut into segments by the store, never into pieces.
  bool pieces_in_order() const override { return true; }
  std::unique_ptr<PieceStream> pieces(int) const override { return nullptr; }
};

}  // namespace

uint32_t lzma_level_dictionary(int level) {
  lzma_options_lzma o;
  lzma_lzma_preset(&o, (uint32_t)std::clamp(level, 0, 9));
  return o.dict_size;
}

// Doubles from the minimum until the content fits or the limit is reached. A content of three
// minimums gets four, unless the limit is smaller; an empty one gets the minimum or the limit,
// whichever is less.
uint32_t lzma_stream_dictionary(uint32_t dictionary, uint64_t size) {
  uint32_t needed = LZMA_DICTIONARY_MIN;
  while (needed < size && needed < dictionary) needed <<= 1;
  return std::min(dictionary, needed);
}

void put_lzma_header(Bytes& out, bool x86, uint32_t dictionary) {
  // Level 6 serves for every level, because liblzma's presets share lc, lp and pb and the
  // dictionary is set separately.
  lzma_options_lzma o = level_options(6, dictionary);
  put_u8(out, x86 ? LZMA_X86_FILTER : 0);
  put_u8(out, properties_byte(o));
  put_u32(out, dictionary);
}

void x86_encode(uint8_t* data, size_t size) {
  // A zero state and a start address of 0 make the result depend on this segment alone, so a
  // decoder has to restart its converter at the same boundaries.
  UInt32 state = 0;
  x86_Convert(data, size, 0, &state, 1);
}

// Once compression has begun, a failure can leave part of the segment in out, so both callers here
// drop the whole stream.
bool lzma_segment(const uint8_t* prime, size_t prime_size, const uint8_t* data, size_t size,
                  int level, uint32_t dictionary, bool last, Bytes* out) {
  lzma_options_lzma o = level_options(level, dictionary);
  if (prime_size) {
    o.preset_dict = prime;
    o.preset_dict_size = (uint32_t)prime_size;
  }
  lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &o}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream s = LZMA_STREAM_INIT;
  if (lzma_raw_encoder(&s, filters) != LZMA_OK) return false;
  const size_t at = out->size();
  put_u32(*out, 0);  // the segment header, once the length is known
  s.next_in = data;
  s.avail_in = size;
  lzma_ret rc;
  do {
    const size_t used = out->size();
    // Grows by half the input or 64 KiB, whichever is more, then trims what stayed unused. The
    // output pointer is set again each round because resize may move the buffer.
    out->resize(used + std::max<size_t>(size / 2, 1u << 16));
    s.next_out = out->data() + used;
    s.avail_out = out->size() - used;
    rc = lzma_code(&s, LZMA_FINISH);
    out->resize(out->size() - s.avail_out);
  } while (rc == LZMA_OK);
  lzma_end(&s);
  const uint64_t length = out->size() - at - LZMA_SEGMENT_HEADER_SIZE;
  // The length shares its word with the last-segment flag, so it must fit the mask.
  if (rc != LZMA_STREAM_END || length > LZMA_SEGMENT_LENGTH_MASK) return false;
  const uint32_t word = (uint32_t)length | (last ? LZMA_SEGMENT_LAST : 0);
  for (int i = 0; i < 4; ++i) (*out)[at + i] = (uint8_t)(word >> (8 * i));
  return true;
}

Bytes lzma_segmented_stream(const uint8_t* data, size_t size, int level, uint32_t dictionary,
                            bool x86, size_t segment_size) {
  Bytes input(data, data + size);
  // All segments are converted before any is compressed, because each is primed with earlier bytes
  // in their converted form.
  if (x86)
    for (size_t at = 0; at < size; at += segment_size)
      x86_encode(input.data() + at, std::min(segment_size, size - at));
  Bytes out;
  put_lzma_header(out, x86, dictionary);
  size_t at = 0;
  // Runs once even for empty input, so the stream still has a last segment. segment_size must be
  // above zero or the position would not advance. With size 10, segments of 4 and a dictionary of
  // 6, the segments take 4, 4 and 2 bytes, primed with 0, 4 and 6.
  do {
    const size_t length = std::min(segment_size, size - at);
    const size_t primed = std::min<size_t>(dictionary, at);
    if (!lzma_segment(input.data() + at - primed, primed, input.data() + at, length, level,
                      dictionary, at + length == size, &out))
      return {};
    at += length;
  } while (at < size);
  return out;
}

uint64_t lzma_encoder_memory(int level, uint32_t dictionary) {
  lzma_options_lzma o = level_options(level, dictionary);
  lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &o}, {LZMA_VLI_UNKNOWN, nullptr}};
  uint64_t m = lzma_raw_encoder_memusage(filters);
  // liblzma reports UINT64_MAX for options it cannot handle; the estimate is then twelve times the
  // dictionary, widened first so that 512 MiB gives 6 GiB instead of wrapping.
  return m == UINT64_MAX ? (uint64_t)dictionary * 12 : m;
}

namespace {

uint16_t u16_at(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

// A Windows program or library for x86 or x64.
bool is_x86_pe(const uint8_t* head, size_t size) {
  if (size < 0x40 || head[0] != 'M' || head[1] != 'Z') return false;
  const uint32_t pe =
      head[0x3C] | (head[0x3D] << 8) | (head[0x3E] << 16) | ((uint32_t)head[0x3F] << 24);
  // Leaves room for the four signature bytes and the two machine bytes. The size check above keeps
  // the subtraction from wrapping.
  if (pe > size - 6) return false;
  if (head[pe] != 'P' || head[pe + 1] != 'E' || head[pe + 2] || head[pe + 3]) return false;
  const uint16_t machine = u16_at(head + pe + 4);
  return machine == 0x014C || machine == 0x8664;
}

// A little-endian ELF program or shared library for x86 or x86-64 (what
// cross-platform products and WSL ship). Object files are left out: their
// calls are not yet linked (all zero), which the converter would turn into
// distinct addresses.
bool is_x86_elf(const uint8_t* head, size_t size) {
  constexpr uint16_t ET_EXEC = 2, ET_DYN = 3, EM_386 = 3, EM_X86_64 = 62;
  // Twenty bytes reach the end of the machine field, which lies at the same place in 32-bit and
  // 64-bit ELF; byte 5 is 1 for little-endian.
  if (size < 20 || head[0] != 0x7F || head[1] != 'E' || head[2] != 'L' || head[3] != 'F' ||
      head[5] != 1)
    return false;
  const uint16_t type = u16_at(head + 16), machine = u16_at(head + 18);
  return (type == ET_EXEC || type == ET_DYN) && (machine == EM_386 || machine == EM_X86_64);
}

}  // namespace

bool is_x86_image(const uint8_t* head, size_t size) {
  return is_x86_pe(head, size) || is_x86_elf(head, size);
}

const Encoder& lzma_encoder() {
  static const LzmaEncoder encoder;
  return encoder;
}

}  // namespace orvex::writer
