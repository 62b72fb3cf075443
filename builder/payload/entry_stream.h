// Compressing the stored entries into the spool, in order, on all threads,
// with a bounded window of work in flight: memory depends on the number of
// threads and the largest block, never on the payload. The bytes do not
// depend on the number of threads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "payload/spool.h"
#include "payload/store.h"

namespace orvex::build {

// A payload file or bytes in memory.
struct ContentPart {
  const SourceInfo* source = nullptr;
  const writer::Bytes* memory = nullptr;
};

// One content to store: a payload file or bytes in memory, or (LZMA) a
// solid block of several, one after another in `parts`.
struct Content {
  const SourceInfo* source = nullptr;
  const writer::Bytes* memory = nullptr;
  std::vector<ContentPart> parts;
  bool x86 = false;  // LZMA: the stream goes through the x86 filter
};

uint64_t content_size(const Content& c);

// Where a content lies in the spool: method byte and stream.
struct StoredContent {
  uint64_t offset = 0;
  uint64_t packed_size = 0;
};

struct StoreResult {
  std::vector<StoredContent> stored;  // per content
  // Problems with a content (its index) or, with index -1, with the spool.
  std::vector<std::pair<int, std::string>> errors;
};

// How many bytes of input and output may be in flight on `threads` threads.
uint64_t window_bytes(int threads);

// LZMA contents are cut into segments of this size (compressed on all
// threads, each primed with the window before it): 1/16 of the content, in
// whole MiB, at least LZMA_SEGMENT_MIN and 1.5 times the stream's window
// (priming costs about as much as compressing the same bytes, so shorter
// segments would spend more time on their window than on themselves).
constexpr uint64_t LZMA_SEGMENT_MIN = 4u << 20;
uint64_t lzma_segment_size(uint64_t content_size, uint32_t window);

// Compresses `contents` in order into `spool` (the method, level and, for
// LZMA, the largest dictionary of `compression`).
StoreResult store_contents(const std::vector<Content>& contents,
                           const writer::Compression& compression, int threads, Spool& spool,
                           Progress* progress);

}  // namespace orvex::build
