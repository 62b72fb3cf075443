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

// One content to store: a payload file or bytes in memory.
struct Content {
  const SourceInfo* source = nullptr;
  const writer::Bytes* memory = nullptr;
};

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

// Compresses `contents` in order into `spool`.
StoreResult store_contents(const std::vector<Content>& contents, writer::Method method, int level,
                           int threads, Spool& spool, Progress* progress);

}  // namespace orvex::build
