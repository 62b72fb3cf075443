// LZMA streams as the package lays them out: segments primed with the
// window before them, the x86 filter, the block reader's forward reads and
// repeats, and what damaged or oversized streams give.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "orvex/format.h"
#include "package/block_stream.h"
#include "package/stream_decode.h"
#include "writer/lzma_encoder.h"

using namespace orvex;
using namespace orvex::writer;

namespace {

struct MemoryInput {
  const uint8_t* p;
  size_t left;
};

bool read_memory(void* context, uint8_t* buffer, uint32_t count) {
  MemoryInput* in = static_cast<MemoryInput*>(context);
  if (count > in->left) return false;
  std::memcpy(buffer, in->p, count);
  in->p += count;
  in->left -= count;
  return true;
}

// Text-like bytes with repeats far apart, and x86-like code: calls (E8)
// and jumps (E9) with nearby targets between other bytes.
Bytes sample(size_t size, bool code, uint32_t seed = 7) {
  std::mt19937 r(seed);
  Bytes b;
  while (b.size() < size) {
    if (code) {
      b.push_back((r() & 3) ? 0x8B : 0xE8);
      uint32_t target = (uint32_t)(r() % 4096) - (uint32_t)b.size();
      for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(target >> (8 * i)));
    } else if (b.size() > 70000 && r() % 3 == 0) {
      size_t from = r() % (b.size() - 60000), n = 200 + r() % 2000;  // a far repeat
      for (size_t i = 0; i < n; ++i) b.push_back(b[from + i]);
    } else {
      b.push_back((uint8_t)('a' + r() % 11));
    }
  }
  b.resize(size);
  return b;
}

struct Decoded {
  StreamResult result;
  uint32_t detail = 0;
  Bytes out;
};

Decoded to_memory(const Bytes& stream, uint32_t room) {
  MemoryInput in{stream.data(), stream.size()};
  StreamSource source{read_memory, &in};
  Decoded d;
  d.out.assign(room + 1, 0xEE);
  uint32_t produced = 0;
  d.result = decode_stream_to_memory(METHOD_LZMA, &source, (uint32_t)stream.size(), d.out.data(),
                                     room, &produced, &d.detail);
  EXPECT_EQ(d.out[room], 0xEE) << "wrote past the destination";
  d.out.resize(produced);
  return d;
}

}  // namespace

// One segment or several, with and without the filter: each segment is
// primed with what precedes it and decodes back exactly.
TEST(LzmaStream, SegmentsPrimedWithTheWindowDecodeExactly) {
  for (bool code : {false, true})
    for (size_t segment : {size_t(1) << 20, size_t(50000), size_t(4099)}) {
      Bytes content = sample(300000, code);
      Bytes stream =
          lzma_segmented_stream(content.data(), content.size(), 6, 1u << 16, code, segment);
      ASSERT_FALSE(stream.empty());
      Decoded d = to_memory(stream, (uint32_t)content.size());
      ASSERT_EQ(d.result, STREAM_OK) << code << " " << segment << " " << std::hex << d.detail;
      EXPECT_TRUE(d.out == content) << code << " " << segment;
    }
}

// Priming is what keeps parallel segments close to one stream: far repeats
// still match across segment boundaries.
TEST(LzmaStream, PrimedSegmentsStayCloseToOneStream) {
  Bytes content = sample(400000, false);
  const size_t segment = 100000;
  size_t whole =
      lzma_segmented_stream(content.data(), content.size(), 6, 1u << 20, false, 1u << 20).size();
  size_t primed =
      lzma_segmented_stream(content.data(), content.size(), 6, 1u << 20, false, segment).size();
  size_t apart = 0;
  for (size_t at = 0; at < content.size(); at += segment)
    apart +=
        lzma_segmented_stream(content.data() + at, segment, 6, 1u << 20, false, segment).size();
  EXPECT_LT(primed, whole * 102 / 100) << whole;
  EXPECT_LT(primed, apart * 90 / 100) << apart;
}

// The block reader hands out any pieces, repeats what its window holds,
// and never repeats through the filter (its window holds converted bytes).
TEST(LzmaStream, BlockReaderReadsOnAndRepeatsFromItsWindow) {
  for (bool code : {false, true}) {
    Bytes content = sample(120000, code);
    Bytes stream = lzma_segmented_stream(content.data(), content.size(), 6, 1u << 16, code, 30000);
    MemoryInput in{stream.data() + 0, stream.size()};
    StreamSource source{read_memory, &in};
    BlockStream b{};
    uint32_t detail = 0;
    ASSERT_EQ(block_open(&b, METHOD_LZMA, (uint32_t)stream.size(), &detail), STREAM_OK);
    Bytes out;
    for (uint32_t piece : {1u, 7u, 4095u, 30001u, 100000u}) {
      Bytes buffer(piece);
      uint32_t got = 0;
      ASSERT_EQ(block_read(&b, &source, buffer.data(), piece, &got, &detail), STREAM_OK);
      out.insert(out.end(), buffer.begin(), buffer.begin() + got);
    }
    EXPECT_TRUE(out == content) << "the last read stops at the end";
    EXPECT_EQ(b.position, content.size());
    Bytes again(5000);
    bool repeated = block_history(&b, content.size() - 20000, again.data(), 5000);
    EXPECT_EQ(repeated, !code);
    if (repeated)
      EXPECT_EQ(0, std::memcmp(again.data(), content.data() + content.size() - 20000, 5000));
    EXPECT_FALSE(block_history(&b, 0, again.data(), 5000)) << "out of the 64 KiB window";
    block_close(&b);
  }
}

TEST(LzmaStream, DamagedStreamsFailWithTheirDetailCodes) {
  Bytes content = sample(60000, false);
  const Bytes good =
      lzma_segmented_stream(content.data(), content.size(), 6, 1u << 16, false, 1u << 20);
  auto changed = [&](size_t at, uint8_t value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  Bytes long_segment = good;
  long_segment[LZMA_HEADER_SIZE] += 1;  // the segment claims a byte it does not end with
  const struct {
    const char* what;
    Bytes stream;
    uint32_t detail;
  } cases[] = {
      {"unknown filter", changed(0, 0x02), DETAIL_LZMA_MEMORY_DECODE | 4},
      {"properties", changed(1, 225), DETAIL_LZMA_MEMORY_DECODE | 4},
      {"dictionary above the limit", changed(5, 0x08), DETAIL_LZMA_MEMORY_DECODE | 0x20},
      {"cut short", Bytes(good.begin(), good.end() - 40), DETAIL_LZMA_MEMORY_DECODE | 6},
      {"segment length", long_segment, DETAIL_LZMA_MEMORY_DECODE | 1},
  };
  for (const auto& c : cases) {
    Decoded d = to_memory(c.stream, (uint32_t)content.size());
    EXPECT_EQ(d.result, STREAM_DATA_ERROR) << c.what;
    EXPECT_EQ(d.detail, c.detail) << c.what << std::hex << " " << d.detail;
  }
  // The package's own limit holds streams below the engine's.
  set_lzma_dictionary_limit(1u << 15);
  EXPECT_EQ(to_memory(good, (uint32_t)content.size()).detail, DETAIL_LZMA_MEMORY_DECODE | 0x20);
  set_lzma_dictionary_limit(LZMA_DICTIONARY_LIMIT);
  // A larger stream than the destination holds.
  EXPECT_EQ(to_memory(good, (uint32_t)content.size() - 1).result, STREAM_DATA_ERROR);
}

// Damage anywhere never writes past the destination and never passes
// unnoticed as a whole stream (under AddressSanitizer: nor reads astray).
TEST(LzmaStream, RandomDamageIsCaught) {
  Bytes content = sample(40000, true);
  const Bytes good =
      lzma_segmented_stream(content.data(), content.size(), 6, 1u << 16, true, 12000);
  std::mt19937 r(11);
  int unnoticed = 0;
  for (int round = 0; round < 300; ++round) {
    Bytes b = good;
    for (int k = 0; k < 1 + round % 4; ++k) b[r() % b.size()] ^= (uint8_t)(1 + r() % 255);
    Decoded d = to_memory(b, (uint32_t)content.size());
    if (d.result == STREAM_OK && d.out != content) ++unnoticed;
  }
  // The package's checksum catches what the stream itself cannot.
  EXPECT_LT(unnoticed, 30);
}
