// The compression methods of the builder: one encoder per method behind one
// interface, and the table that names them for project files.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orvex/format.h"

namespace orvex::writer {

using Bytes = std::vector<uint8_t>;

// The method byte of the package.
enum class Method : uint8_t { zlib = METHOD_ZLIB, bzip2 = METHOD_BZIP2, lzma = METHOD_LZMA };

// One content's stream made piece by piece, for contents too large to hold
// in memory at once. compress() takes each piece once: one after another
// when the encoder's pieces_in_order(), otherwise on any thread and several
// at once (it then keeps no state of its own). written() sees every piece in
// order, on one thread, once the piece's bytes are out, and appends what
// follows them in the stream.
class PieceStream {
 public:
  virtual ~PieceStream() = default;
  // Appends the piece's bytes to `out`; `note` receives what written() needs
  // of the piece. False when the compressor failed (out of memory).
  virtual bool compress(const uint8_t* data, size_t size, bool first, bool last, Bytes* out,
                        uint32_t* note) = 0;
  virtual void written(uint64_t size, bool first, bool last, uint32_t note, Bytes* after) = 0;
};

class Encoder {
 public:
  virtual ~Encoder() = default;
  // The compressed stream alone; empty when the compressor failed.
  // `dictionary` (LZMA alone): the largest window to use; 0, the level's.
  virtual Bytes compress(const uint8_t* data, size_t size, int level,
                         uint32_t dictionary) const = 0;
  // True when the pieces of one stream feed one compressor in turn; false
  // when each is compressed on its own.
  virtual bool pieces_in_order() const = 0;
  virtual std::unique_ptr<PieceStream> pieces(int level) const = 0;
};

struct MethodEntry {
  Method method;
  const char* name;  // in a project file
  int min_level;
  int max_level;
  const Encoder* encoder;
};

// Every method, in the order project files list them.
const std::vector<MethodEntry>& methods();
const MethodEntry& method_entry(Method method);
// Null when no method has this name.
const MethodEntry* method_named(const std::string& name);

// The compressed stream of `method` alone (zlib format with its header,
// "BZh...", or an LZMA stream of one segment); empty when the compressor
// failed.
Bytes compress_stream(Method method, const uint8_t* data, size_t size, int level,
                      uint32_t dictionary = 0);

}  // namespace orvex::writer
