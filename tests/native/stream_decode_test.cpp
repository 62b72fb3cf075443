/*
 * Round-trip and failure tests for two stream decoders, one that fills a caller's buffer and one
 * that hands blocks to a sink. Content from sample, or a run of one byte, is packed with
 * compress_stream and fed back from memory through read_memory. The helpers decode and
 * decode_to_sink make the call and gather result, sizes and detail in one struct for the tests to
 * compare. The failure tables then damage, cut or mislabel the same packed streams and state the
 * result expected for each row.
 */
#include <bzlib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "orvex/format.h"
#include "package/stream_decode.h"
#include "writer/encoder.h"
#include "writer/package_writer.h"

using namespace orvex::writer;
using orvex::METHOD_BZIP2;
using orvex::METHOD_ZLIB;

namespace {

// A detail code as the decoders report it: the failing call's base and the
// library's own code in the low byte.
uint32_t detail(uint32_t base, int library_code) { return base | ((uint32_t)library_code & 0xFF); }

// The context behind a StreamSource. It borrows the bytes, so they must outlive the decoder call;
// the count of reads shows how the input was cut into blocks.
struct MemoryInput {
  const Bytes* bytes;
  size_t pos = 0;
  int reads = 0;
};

// All or nothing: a request that goes past the end copies nothing and fails, which is how a stream
// shorter than its stated length leads to STREAM_READ_ERROR. The failed call is counted too.
bool read_memory(void* context, uint8_t* buffer, uint32_t count) {
  MemoryInput* in = static_cast<MemoryInput*>(context);
  in->reads++;
  if (in->pos + count > in->bytes->size()) return false;
  std::memcpy(buffer, in->bytes->data() + in->pos, count);
  in->pos += count;
  return true;
}

struct Decoded {
  int result;
  uint32_t produced;
  uint32_t detail;
  Bytes out;
};

// room is the destination size the decoder is told and length the packed size it is told to read.
// length may differ from stream.size(), which is how the tests stand in for cut streams and for
// records that promise too much.
Decoded decode(uint8_t method, const Bytes& stream, uint32_t room, uint32_t length) {
  MemoryInput in{&stream};
  StreamSource source{read_memory, &in};
  // One byte beyond the room, filled with 0xEE, shows a write past the end. The letters that
  // sample makes can never equal it, so such a write cannot go unseen by chance.
  Decoded d{0, 0, 0, Bytes(room + 1, 0xEE)};
  d.result =
      decode_stream_to_memory(method, &source, length, d.out.data(), room, &d.produced, &d.detail);
  EXPECT_EQ(d.out[room], 0xEE) << "wrote past the destination";
  return d;
}

// The seed is fixed, so each run gives the same bytes and the offsets damaged below always hit the
// same data.
Bytes sample(size_t size) {
  Bytes b(size);
  uint32_t x = 12345;
  for (auto& c : b) {
    // Unsigned arithmetic wraps, so the sequence is well defined. The letter, a to g, is taken
    // from bit 16 upwards because the low bits of such a generator repeat after short periods.
    x = x * 1103515245 + 12345;
    c = (uint8_t)((x >> 16) % 7 + 'a');  // compressible, not trivial
  }
  return b;
}

}  // namespace

TEST(DecodeStreamToMemory, RoundTripsEveryMethod) {
  for (const MethodEntry& m : methods()) {
    for (size_t size : {size_t(0), size_t(1), size_t(8191), size_t(100000)}) {
      Bytes content = sample(size);
      Bytes stream = compress_stream(m.method, content.data(), content.size(), 9);
      // The room is exactly the content's size, so a decoder that needed a spare byte to notice
      // the end of the stream would fail here.
      Decoded d = decode((uint8_t)m.method, stream, (uint32_t)size, (uint32_t)stream.size());
      ASSERT_EQ(d.result, STREAM_OK) << m.name << " size " << size;
      EXPECT_EQ(d.produced, size);
      EXPECT_TRUE(std::equal(content.begin(), content.end(), d.out.begin()));
    }
  }
}

TEST(DecodeStreamToMemory, ReadsInBlocksOfTheInputBuffer) {
  Bytes content = sample(300000);
  Bytes stream = compress_stream(Method::zlib, content.data(), content.size(), 1);
  MemoryInput in{&stream};
  StreamSource source{read_memory, &in};
  Bytes out(content.size());
  uint32_t produced = 0, detail = 0;
  ASSERT_EQ(decode_stream_to_memory(METHOD_ZLIB, &source, (uint32_t)stream.size(), out.data(),
                                    (uint32_t)out.size(), &produced, &detail),
            STREAM_OK);
  // The division rounds up: a stream of two blocks and one byte takes three reads, the last of
  // them for a single byte.
  EXPECT_EQ(in.reads, (int)((stream.size() + STREAM_INPUT_BLOCK - 1) / STREAM_INPUT_BLOCK));
}

TEST(DecodeStreamToMemory, Failures) {
  Bytes content = sample(50000);
  Bytes z = compress_stream(Method::zlib, content.data(), content.size(), 6);
  Bytes bz = compress_stream(Method::bzip2, content.data(), content.size(), 9);
  Bytes z_damaged = z;
  // Starting at 2 leaves zlib's two-byte header whole, so the error has to come from the packed
  // data and not from the header check.
  for (size_t i = 2; i < 40; ++i) z_damaged[i] ^= 0x5A;
  Bytes z_bad_header = z;
  // The low four bits of a zlib stream's first byte name the method and must be 8; zero there is
  // refused at once.
  z_bad_header[0] = 0x00;
  Bytes bz_damaged = bz;
  // The first ten bytes are the four of the bzip2 signature and the six that mark a block. They
  // stay whole, so the error is BZ_DATA_ERROR and not the one for a wrong signature.
  for (size_t i = 10; i < 60; ++i) bz_damaged[i] ^= 0x5A;
  const uint32_t n = (uint32_t)content.size();
  struct Case {
    const char* what;
    uint8_t method;
    const Bytes* stream;
    uint32_t room, length;
    int result;
    uint32_t detail;  // 0: not checked
  } cases[] = {
      {"zlib damaged", METHOD_ZLIB, &z_damaged, n, (uint32_t)z.size(), STREAM_DATA_ERROR,
       detail(DETAIL_ZLIB_MEMORY_DECODE, Z_DATA_ERROR)},
      {"zlib bad header", METHOD_ZLIB, &z_bad_header, n, (uint32_t)z.size(), STREAM_DATA_ERROR,
       detail(DETAIL_ZLIB_MEMORY_DECODE, Z_DATA_ERROR)},
      {"zlib truncated", METHOD_ZLIB, &z, n, (uint32_t)z.size() / 2, STREAM_DATA_ERROR,
       detail(DETAIL_ZLIB_MEMORY_DECODE, Z_BUF_ERROR)},
      {"zlib destination too small", METHOD_ZLIB, &z, n / 2, (uint32_t)z.size(), STREAM_DATA_ERROR,
       0},
      {"zlib input shorter than said", METHOD_ZLIB, &z, n, (uint32_t)z.size() + 9000,
       STREAM_READ_ERROR, 0},
      {"bzip2 damaged", METHOD_BZIP2, &bz_damaged, n, (uint32_t)bz.size(), STREAM_DATA_ERROR,
       detail(DETAIL_BZIP2_MEMORY_DECODE, BZ_DATA_ERROR)},
      {"bzip2 truncated", METHOD_BZIP2, &bz, n, (uint32_t)bz.size() / 2, STREAM_DATA_ERROR, 0},
      {"bzip2 destination too small", METHOD_BZIP2, &bz, n / 2, (uint32_t)bz.size(),
       STREAM_DATA_ERROR, 0},
      {"unknown method", 3, &z, n, (uint32_t)z.size(), STREAM_DATA_ERROR, 0},
  };
  for (const Case& c : cases) {
    Decoded d = decode(c.method, *c.stream, c.room, c.length);
    EXPECT_EQ(d.result, c.result) << c.what;
    if (c.detail) {
      EXPECT_EQ(d.detail, c.detail) << c.what;
    }
  }
}

// No bytes at all is not a valid zlib stream, yet a stated length of 0 counts as empty content. A
// read of even one byte would fail here, as the source holds nothing.
TEST(DecodeStreamToMemory, EmptyStreamIsOkWithoutReading) {
  Bytes none;
  Decoded d = decode(METHOD_ZLIB, none, 4, 0);
  EXPECT_EQ(d.result, STREAM_OK);
  EXPECT_EQ(d.produced, 0u);
}

namespace {

struct Collected {
  Bytes bytes;
  size_t largest_block = 0;
  size_t fail_after = SIZE_MAX;  // bytes accepted before writes fail
};

// A block is taken whole or refused whole: with fail_after 40000 and 39000 bytes held, a block of
// 2000 is refused and 39000 remain. The bytes held can therefore be compared directly with the
// size the decoder reports.
bool collect(void* context, const uint8_t* buffer, uint32_t count) {
  Collected* c = static_cast<Collected*>(context);
  if (c->bytes.size() + count > c->fail_after) return false;
  c->bytes.insert(c->bytes.end(), buffer, buffer + count);
  c->largest_block = std::max<size_t>(c->largest_block, count);
  return true;
}

struct SinkDecoded {
  int result;
  uint32_t size, checksum, detail;
  Collected out;
};

SinkDecoded decode_to_sink(uint8_t method, const Bytes& stream, uint32_t length,
                           size_t fail_after = SIZE_MAX, uint32_t limit = UINT32_MAX) {
  MemoryInput in{&stream};
  StreamSource source{read_memory, &in};
  SinkDecoded d{};
  d.out.fail_after = fail_after;
  StreamSink sink{collect, &d.out};
  // Neither value is a result the tests expect, so a check for 0 passes only if the decoder sets
  // both itself, even when it writes nothing.
  d.size = d.checksum = 0xDEAD;
  d.result =
      decode_stream_to_sink(method, &source, length, &sink, limit, &d.size, &d.checksum, &d.detail);
  return d;
}

}  // namespace

TEST(DecodeStreamToSink, RoundTripsWithSizeAndChecksum) {
  for (const MethodEntry& m : methods()) {
    for (size_t size : {size_t(0), size_t(1), size_t(32768), size_t(32769), size_t(400000)}) {
      Bytes content = sample(size);
      Bytes stream = compress_stream(m.method, content.data(), content.size(), 6);
      SinkDecoded d = decode_to_sink((uint8_t)m.method, stream, (uint32_t)stream.size());
      ASSERT_EQ(d.result, STREAM_OK) << m.name << " size " << size;
      EXPECT_EQ(d.out.bytes, content);
      EXPECT_EQ(d.size, size);
      // The decoder sums block by block as it writes; the result must equal the checksum taken
      // over the whole content at once.
      EXPECT_EQ(d.checksum, content_checksum(content.data(), content.size()));
      EXPECT_LE(d.out.largest_block, STREAM_OUTPUT_BLOCK);
    }
  }
}

TEST(DecodeStreamToSink, EmptyStreamWritesNothing) {
  Bytes none;
  SinkDecoded d = decode_to_sink(METHOD_ZLIB, none, 0);
  EXPECT_EQ(d.result, STREAM_OK);
  EXPECT_EQ(d.size, 0u);
  EXPECT_EQ(d.checksum, 0u);
  EXPECT_TRUE(d.out.bytes.empty());
}

TEST(DecodeStreamToSink, Failures) {
  Bytes content = sample(120000);
  Bytes z = compress_stream(Method::zlib, content.data(), content.size(), 6);
  Bytes bz = compress_stream(Method::bzip2, content.data(), content.size(), 9);
  Bytes z_damaged = z;
  for (size_t i = 2; i < 40; ++i) z_damaged[i] ^= 0x5A;
  Bytes bz_damaged = bz;
  for (size_t i = 10; i < 60; ++i) bz_damaged[i] ^= 0x5A;
  struct Case {
    const char* what;
    uint8_t method;
    const Bytes* stream;
    uint32_t length;
    // A write fails only if this is below the 120000 bytes of content: 0 refuses the very first
    // block, 40000 fails somewhere on the way.
    size_t fail_after;
    int result;
    uint32_t detail;  // 0: not set
  } cases[] = {
      {"zlib damaged", METHOD_ZLIB, &z_damaged, (uint32_t)z.size(), SIZE_MAX, STREAM_DATA_ERROR,
       detail(DETAIL_ZLIB_FILE_DECODE, Z_DATA_ERROR)},
      {"zlib one byte short", METHOD_ZLIB, &z, (uint32_t)z.size() - 1, SIZE_MAX, STREAM_DATA_ERROR,
       detail(DETAIL_ZLIB_FILE_DECODE, Z_BUF_ERROR)},
      {"zlib half", METHOD_ZLIB, &z, (uint32_t)z.size() / 2, SIZE_MAX, STREAM_DATA_ERROR,
       detail(DETAIL_ZLIB_FILE_DECODE, Z_BUF_ERROR)},
      {"bzip2 damaged", METHOD_BZIP2, &bz_damaged, (uint32_t)bz.size(), SIZE_MAX, STREAM_DATA_ERROR,
       detail(DETAIL_BZIP2_FILE_DECODE, BZ_DATA_ERROR)},
      {"bzip2 one byte short", METHOD_BZIP2, &bz, (uint32_t)bz.size() - 1, SIZE_MAX,
       STREAM_DATA_ERROR, detail(DETAIL_BZIP2_FILE_DECODE, BZ_UNEXPECTED_EOF)},
      {"input shorter than said", METHOD_ZLIB, &z, (uint32_t)z.size() + 9000, SIZE_MAX,
       STREAM_READ_ERROR, 0},
      {"zlib write fails", METHOD_ZLIB, &z, (uint32_t)z.size(), 40000, STREAM_WRITE_ERROR, 0},
      {"bzip2 write fails", METHOD_BZIP2, &bz, (uint32_t)bz.size(), 0, STREAM_WRITE_ERROR, 0},
      {"unknown method", 7, &z, (uint32_t)z.size(), SIZE_MAX, STREAM_DATA_ERROR, 0},
  };
  for (const Case& c : cases) {
    SinkDecoded d = decode_to_sink(c.method, *c.stream, c.length, c.fail_after);
    EXPECT_EQ(d.result, c.result) << c.what;
    if (c.detail) {
      EXPECT_EQ(d.detail, c.detail) << c.what;
    }
    // This holds for failures as well: size and checksum describe the bytes the sink accepted, so
    // a refused block may be added to neither.
    EXPECT_EQ(d.size, d.out.bytes.size()) << c.what << ": the size counts what was written";
    EXPECT_EQ(d.checksum, content_checksum(d.out.bytes.data(), d.out.bytes.size())) << c.what;
  }
}

// An entry whose record says far less than its stream holds: decoding stops
// within one block past the limit, however large the stream.
TEST(DecodeStreamToSink, StopsOneBlockPastItsLimit) {
  Bytes content(64u << 20, 'x');  // a few KB packed, 64 MB decoded
  for (const MethodEntry& m : methods()) {
    Bytes stream = compress_stream(m.method, content.data(), content.size(), 9);
    // The limits are nothing at all, a point inside the first block, exactly one block, and one
    // byte past a block boundary.
    for (uint32_t limit : {0u, 100u, STREAM_OUTPUT_BLOCK, 5 * STREAM_OUTPUT_BLOCK + 1}) {
      SinkDecoded d =
          decode_to_sink((uint8_t)m.method, stream, (uint32_t)stream.size(), SIZE_MAX, limit);
      EXPECT_EQ(d.result, STREAM_OVERFLOW) << m.name << " limit " << limit;
      // The block that crosses the limit still reaches the sink before decoding stops, so the size
      // ends above the limit, but by no more than one block.
      EXPECT_GT(d.size, limit);
      EXPECT_LE(d.size, limit + STREAM_OUTPUT_BLOCK) << m.name << " limit " << limit;
      EXPECT_EQ(d.size, d.out.bytes.size());
    }
    // The limit is inclusive: 67108864 bytes under a limit of 67108864 are no overflow.
    SinkDecoded whole = decode_to_sink((uint8_t)m.method, stream, (uint32_t)stream.size(), SIZE_MAX,
                                       (uint32_t)content.size());
    EXPECT_EQ(whole.result, STREAM_OK) << "a stream of exactly the limit decodes whole";
  }
}
