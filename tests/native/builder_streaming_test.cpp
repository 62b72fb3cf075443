// The payload streamed through a bounded window: the same bytes for any
// number of threads, identical contents stored once, and contents larger
// than a block compressed in pieces that the engine's decoder reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "builder_support.h"
#include "inspect/commands.h"
#include "package/stream_decode.h"
#include "payload/entry_stream.h"
#include "payload/store.h"
#include "writer/encoder.h"

using namespace builder_test;
using namespace orvex;
using namespace orvex::build;
namespace fs = std::filesystem;

namespace {

// Text-like bytes: compressible, but not trivially.
Bytes words(size_t n, uint32_t seed) {
  // The words share no common length, and each call picks one of the seven, so repeats turn up at
  // changing distances.
  static const char* const WORDS[] = {"setup ",  "engine ", "volume ", "piece ",
                                      "window ", "stream ", "\r\n"};
  Bytes b;
  b.reserve(n);
  while (b.size() < n) {
    // The generator runs on unsigned 32-bit arithmetic, which wraps by definition, so equal `n`
    // and `seed` give equal bytes. The tests rely on this to make a second copy of a file.
    seed = seed * 1103515245 + 12345;
    const char* w = WORDS[(seed >> 16) % 7];
    b.insert(b.end(), w, w + std::strlen(w));
    // About one word in five is followed by an arbitrary byte, which keeps the data from being
    // pure repetition.
    if ((seed >> 8) % 5 == 0) b.push_back((uint8_t)(seed >> 24));
  }
  // The last round may overshoot: a seven-letter word and an extra byte added at n - 1 end at n +
  // 7, so the tail is cut here.
  b.resize(n);
  return b;
}

// Loads setup.exe and then the volumes in the order of the summary. Comparing two results
// therefore also compares the number of volumes.
std::vector<Bytes> outputs(const Built& b, const TempDir& dir) {
  std::vector<Bytes> out{read_bytes(dir / "setup.exe")};
  for (const std::string& v : b.summary.volumes) out.push_back(read_bytes(v));
  return out;
}

int verify(const std::string& setup) {
  Diagnostics diag;
  return verify_command(setup, true, diag);
}

}  // namespace

TEST(BuilderStreaming, SameBytesForAnyThreadCountAndIdenticalContentsOnce) {
  struct Case {
    const char* what;
    const char* build;
    bool large;
    uint64_t solid_entries;  // 0: one entry per distinct content
  } cases[] = {
      {"zlib", "compression = \"zlib\"\nlevel = 6\n", false, 0},
      {"zlib over volumes, with a file in pieces",
       "compression = \"zlib\"\nlevel = 1\nvolume_max = \"3MB\"\n", true, 0},
      {"bzip2, with a file in pieces", "compression = \"bzip2\"\nlevel = 1\n", true, 0},
      {"lzma, with a file in segments", "compression = \"lzma\"\nlevel = 1\n", true, 0},
      {"lzma solid over volumes",
       "compression = \"lzma\"\nlevel = 1\nsolid = true\nvolume_max = \"2MB\"\n", true, 1},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // Sizes run from 1000 to 39883 bytes, and each file has its own seed, so these are 40 distinct
    // contents.
    for (int i = 0; i < 40; ++i)
      write_file(dir / ("payload/f" + std::to_string(i) + ".txt"), words(1000 + 997 * i, i));
    // The same size and seed as f3 in the loop give the same content under another path; the next
    // line does so for f7 with another extension too.
    write_file(dir / "payload/copies/f3.txt", words(1000 + 997 * 3, 3));
    write_file(dir / "payload/copies/f7.bin", words(1000 + 997 * 7, 7));
    write_file(dir / "payload/empty.txt", Bytes{});
    write_file(dir / "payload/copies/empty.txt", Bytes{});
    if (c.large) write_file(dir / "payload/large.bin", words(BLOCK_LIMIT + 3 * PIECE_SIZE / 2, 99));
    // Without the uninstaller, every entry is the payload's.
    const std::string toml = std::string(
                                 "[product]\nname = \"X\"\n[uninstaller]\nenabled = false\n"
                                 "[build]\npayload = \"payload\"\n") +
                             c.build + "[[files]]\nsource = \"**\"\n";
    std::vector<Bytes> first;
    // One thread goes first and sets the reference for five. Both builds write into the same
    // folder, so the first result has to be in memory before the second build replaces it.
    for (int threads : {1, 5}) {
      Built b = build_project(dir, toml, threads);
      ASSERT_TRUE(b.ok) << c.what << " -j" << threads << ": " << b.all_errors();
      // 40 numbered files, two copies and two empty files make 44, and the large one makes 45.
      EXPECT_EQ(b.summary.files, c.large ? 45u : 44u) << c.what;
      // The 40 distinct texts and one shared empty content make 41 entries, and the large file
      // makes 42. The solid case expects a single entry for everything.
      EXPECT_EQ(b.summary.entries, c.solid_entries ? c.solid_entries
                                   : c.large       ? 42u
                                                   : 41u)
          << c.what << ": the copies and the second empty file share entries";
      EXPECT_EQ(verify(dir / "setup.exe"), 0) << c.what << " -j" << threads;
      // `outputs` returns at least the setup file, so an empty `first` can only mean the first
      // round.
      if (first.empty())
        first = outputs(b, dir);
      else
        EXPECT_EQ(outputs(b, dir), first) << c.what << ": -j" << threads << " differs from -j1";
    }
  }
}

// Pieces make one stream that the engine's decoder (as it writes a file)
// reads back, with every method; bzip2 fed in pieces gives the very bytes of
// bzip2 fed at once.
TEST(BuilderStreaming, PiecesMakeOneStream) {
  const Bytes input = words(300000, 5);
  // Five cuts bound four pieces of 1, 69999, 130000 and 100000 bytes, so the stream starts with a
  // piece of a single byte.
  const size_t cuts[] = {0, 1, 70000, 200000, input.size()};
  for (const writer::MethodEntry& m : writer::methods()) {
    if (m.method == writer::Method::lzma) continue;  // cut into segments instead
    std::unique_ptr<writer::PieceStream> pieces = m.encoder->pieces(9);
    Bytes stream;
    for (size_t k = 0; k + 1 < std::size(cuts); ++k) {
      const size_t at = cuts[k], n = cuts[k + 1] - at;
      const bool first = k == 0, last = k + 2 == std::size(cuts);
      // `compress` fills the note and `written` gets it back for the same piece, so each piece
      // starts with a fresh one. The calls alternate in stream order.
      uint32_t note = 0;
      ASSERT_TRUE(pieces->compress(input.data() + at, n, first, last, &stream, &note)) << m.name;
      pieces->written(n, first, last, note, &stream);
    }
    // The level must be the 9 given to `pieces` above, or the two streams could not be expected to
    // match byte for byte.
    if (m.method == writer::Method::bzip2) {
      EXPECT_EQ(stream, writer::compress_stream(m.method, input.data(), input.size(), 9));
    }

    // A read position in the compressed stream. The callbacks are lambdas without captures, so
    // their state travels through the context pointer.
    struct Memory {
      const uint8_t* p;
      size_t left;
    } in{stream.data(), stream.size()};
    StreamSource source{[](void* c, uint8_t* b, uint32_t n) {
                          Memory* m = static_cast<Memory*>(c);
                          // A read is all or nothing: asking for more than is left fails and
                          // leaves the position where it was.
                          if (n > m->left) return false;
                          std::memcpy(b, m->p, n);
                          m->p += n, m->left -= n;
                          return true;
                        },
                        &in};
    Bytes decoded;
    StreamSink sink{[](void* c, const uint8_t* b, uint32_t n) {
                      static_cast<Bytes*>(c)->insert(static_cast<Bytes*>(c)->end(), b, b + n);
                      return true;
                    },
                    &decoded};
    uint32_t size = 0, checksum = 0, detail = 0;
    // The decoder gets the exact packed and unpacked sizes. On failure the message shows the
    // method and the detail code in hex.
    ASSERT_EQ(decode_stream_to_sink((uint8_t)m.method, &source, (uint32_t)stream.size(), &sink,
                                    (uint32_t)input.size(), &size, &checksum, &detail),
              STREAM_OK)
        << m.name << std::hex << " " << detail;
    EXPECT_EQ(decoded, input) << m.name;
    // The checksum the decoder reports must equal the one the writer computes from the original
    // input, not from the decoded copy.
    EXPECT_EQ(checksum, writer::content_checksum(input.data(), input.size())) << m.name;
  }
}

// LZMA segments: a sixteenth of the stream in whole MiB, never below 4 MiB,
// and at least 1.5 times the window each one is primed with.
TEST(BuilderStreaming, LzmaSegmentsOutgrowTheirWindow) {
  // Being constexpr lets 64-bit products such as 16 * MIB initialize the 32-bit `window` in
  // braces, where a narrowing from a runtime value would not compile.
  constexpr uint64_t MIB = 1u << 20;
  // For 100 MiB a sixteenth is 6.25, rounded up to 7 MiB. With a 16 MiB window the 1.5 rule wins
  // with 24 MiB, while at 1024 MiB the sixteenth, 64 MiB, wins again. A window one byte over 5 MiB
  // needs just over 7.5 MiB, hence 8.
  const struct {
    uint64_t size;
    uint32_t window;
    uint64_t segment;
  } cases[] = {
      {1 * MIB, 64u << 10, 4 * MIB},     {100 * MIB, 1 * MIB, 7 * MIB},
      {100 * MIB, 16 * MIB, 24 * MIB},   {1024 * MIB, 16 * MIB, 64 * MIB},
      {100 * MIB, 5 * MIB + 1, 8 * MIB},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lzma_segment_size(c.size, c.window), c.segment) << c.size << " " << c.window;
}
