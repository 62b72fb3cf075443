/*
 * Scans payload files in parallel for size, checksums, hash and image type, finds those with equal
 * bytes, and reads ranges or whole files. The size and checksums recorded by the scan are what
 * later reads are held against. Duplicate search works on the scan's results and opens files again
 * only where size, hash and checksum agree.
 */
#include "payload/store.h"

#include "media/pe_machine.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <thread>

#include "host/files.h"
#include "writer/lzma_encoder.h"

namespace orvex::build {

namespace {

// Reads are made in this size; a multiple of 8 (the hash's word) that
// divides PIECE_SIZE, so piece ends fall on read ends.
constexpr size_t READ_SIZE = 1u << 20;
static_assert(PIECE_SIZE % READ_SIZE == 0 && READ_SIZE % 8 == 0, "reads must tile the pieces");

// Runs job(i, buffer) for i in [0, count) on `threads` threads, in any
// order; each thread has a read buffer of its own.
template <typename Job>
void parallel_for(size_t count, int threads, Job job) {
  std::atomic<size_t> next{0};
  auto worker = [&] {
    writer::Bytes buffer(READ_SIZE);
    // fetch_add hands out each index once; a thread that gets one past the end stops.
    for (size_t k; (k = next.fetch_add(1)) < count;) job(k, buffer);
  };
  // The calling thread is one of the n: 3 jobs on 8 threads start 2 more. With no jobs n is 1 and
  // the worker returns at once.
  int n = std::max(1, std::min<int>(threads, (int)count));
  std::vector<std::thread> pool;
  for (int t = 1; t < n; ++t) pool.emplace_back(worker);
  worker();
  // The workers use `next` and `job` by reference, so they must end before this returns.
  for (std::thread& t : pool) t.join();
}

// A fast 64-bit content hash, fed in pieces whose sizes are multiples of
// 8 but for the last; equal hashes are confirmed by comparing bytes.
class ContentHash {
 public:
  // The size seeds the state, so even empty input has a defined hash.
  explicit ContentHash(uint64_t size) : h_(0x9E3779B97F4A7C15ull ^ size) {}
  void add(const uint8_t* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      // memcpy because `p` need not be aligned for a 64-bit read.
      std::memcpy(&w, p + i, 8);
      h_ = (h_ ^ w) * 0xFF51AFD7ED558CCDull;
      h_ ^= h_ >> 29;
    }
    for (; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001B3ull;
  }
  uint64_t value() const {
    // Works on a copy, mixing the high bits into the low ones; the running state stays as it is.
    uint64_t h = h_ ^ (h_ >> 33);
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
  }

 private:
  uint64_t h_;
};

void scan_one(SourceInfo& s, bool want_version, writer::Bytes& buffer) {
  host::InputFile f;
  if (!f.open(s.path, &s.error)) return;
  s.mtime_filetime = f.mtime_filetime();
  const uint64_t size = f.size();
  ContentHash hash(size);
  uint32_t checksum = 0;
  uint64_t at = 0;
  // An empty file skips the loop: its checksum is 0 and its hash comes from the size alone.
  while (at < size) {
    int64_t n =
        f.read_at(buffer.data(), (size_t)std::min<uint64_t>(READ_SIZE, size - at), at, &s.error);
    if (n <= 0) {
      if (n == 0) s.error = "the file became shorter while it was read";
      return;
    }
    // The image checks see just the first read, at most 1 MiB.
    if (at == 0) {
      s.machine = pe_machine(buffer.data(), (size_t)n);
      s.x86_image = writer::is_x86_image(buffer.data(), (size_t)n);
    }
    hash.add(buffer.data(), (size_t)n);
    checksum = writer::content_checksum(buffer.data(), (size_t)n, checksum);
    at += (uint64_t)n;
    // The checksum runs on from the file's start, and its value at each inner piece end is kept,
    // so a piece can be checked alone by starting from the entry before it. The end of the file is
    // left to `checksum`: 2.5 pieces give two entries, exactly 2 give one.
    if (size > BLOCK_LIMIT && at % PIECE_SIZE == 0 && at < size)
      s.piece_checksums.push_back(checksum);
  }
  // Set after the last read, so a file that failed carries its error and none of these results.
  s.size = size;
  s.checksum = checksum;
  s.hash = hash.value();
  if (want_version) s.version = read_version_info(f);
}

// True when both files hold the same bytes, read a piece at a time.
bool same_contents(const std::string& a, const std::string& b, uint64_t size) {
  host::InputFile fa, fb;
  std::string error;
  // A file that cannot be opened or fully read counts as different, so it is stored by itself
  // instead of being replaced by another.
  if (!fa.open(a, &error) || !fb.open(b, &error)) return false;
  writer::Bytes x(READ_SIZE), y(READ_SIZE);
  for (uint64_t at = 0; at < size; at += READ_SIZE) {
    size_t want = (size_t)std::min<uint64_t>(READ_SIZE, size - at);
    if (fa.read_at(x.data(), want, at, &error) != (int64_t)want ||
        fb.read_at(y.data(), want, at, &error) != (int64_t)want ||
        std::memcmp(x.data(), y.data(), want) != 0)
      return false;
  }
  return true;
}

}  // namespace

bool read_file_range(const std::string& path, uint64_t file_size, uint64_t offset, size_t size,
                     writer::Bytes* out, std::string* error) {
  host::InputFile f;
  if (!f.open(path, error)) return false;
  // Checked before the buffer is sized, so a changed file costs no read.
  if (f.size() != file_size) {
    *error = "the file changed while the setup was built";
    return false;
  }
  out->resize(size);
  int64_t n = f.read_at(out->data(), size, offset, error);
  // A negative count already has its reason from read_at; a short one gets it here.
  if (n >= 0 && (size_t)n != size) *error = "the file became shorter while the setup was built";
  return n >= 0 && (size_t)n == size;
}

bool read_whole_file(const std::string& path, uint64_t limit, writer::Bytes* out,
                     std::string* error) {
  host::InputFile f;
  if (!f.open(path, error)) return false;
  // A file of exactly `limit` bytes is accepted.
  if (f.size() > limit) {
    *error = "it is " + std::to_string(f.size()) + " bytes, more than the " +
             std::to_string(limit >> 20) + " MiB read for it";
    return false;
  }
  // A 32-bit builder holds less than the limits allow.
  if (f.size() > out->max_size() / 2) {
    *error = "it is " + std::to_string(f.size()) + " bytes, more than this builder can hold";
    return false;
  }
  // A size the vector could hold may still not be available; that becomes an error text like the
  // others.
  try {
    out->resize((size_t)f.size());
  } catch (const std::bad_alloc&) {
    *error = "there is not enough memory to read its " + std::to_string(f.size()) + " bytes";
    return false;
  }
  int64_t n = f.read_at(out->data(), out->size(), 0, error);
  if (n >= 0 && (size_t)n != out->size()) *error = "the file became shorter while it was read";
  return n >= 0 && (size_t)n == out->size();
}

std::vector<SourceInfo> scan_sources(const std::vector<std::string>& paths,
                                     const std::vector<bool>& want_version, int threads,
                                     Progress* progress) {
  // Sized up front: each job writes its own element without a lock, and results keep the order of
  // `paths`.
  std::vector<SourceInfo> out(paths.size());
  parallel_for(paths.size(), threads, [&](size_t i, writer::Bytes& buffer) {
    out[i].path = paths[i];
    // `want_version` may be shorter than `paths`; the files beyond it go without.
    scan_one(out[i], i < want_version.size() && want_version[i], buffer);
    if (progress) {
      progress->files_done++;
      progress->bytes_done += out[i].size;
    }
  });
  return out;
}

// Gives for each file the index of the first with the same bytes, or its own: contents A, B, A, A
// give {0, 1, 0, 0}. Files with an error stand for themselves and are not compared.
std::vector<size_t> find_duplicates(const std::vector<SourceInfo>& sources) {
  std::vector<size_t> first(sources.size());
  std::map<std::tuple<uint64_t, uint64_t, uint32_t>, std::vector<size_t>> seen;
  for (size_t i = 0; i < sources.size(); ++i) {
    first[i] = i;
    const SourceInfo& s = sources[i];
    if (!s.error.empty()) continue;
    auto& candidates = seen[{s.size, s.hash, s.checksum}];
    for (size_t c : candidates) {
      if (same_contents(sources[c].path, s.path, s.size)) {
        first[i] = c;
        break;
      }
    }
    // Just first occurrences become candidates, so an index never leads to another duplicate.
    // Files that share a key but differ in bytes are all kept here.
    if (first[i] == i) candidates.push_back(i);
  }
  return first;
}

}  // namespace orvex::build
