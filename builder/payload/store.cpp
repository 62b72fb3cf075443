#include "payload/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <thread>

namespace orvex::build {

namespace {

// Runs job(i) for i in [0, count) on `threads` threads, in any order.
template <typename Job>
void parallel_for(size_t count, int threads, const std::vector<size_t>& order, Job job) {
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t k; (k = next.fetch_add(1)) < count;) job(order.empty() ? k : order[k]);
  };
  int n = std::max(1, std::min<int>(threads, (int)count));
  std::vector<std::thread> pool;
  for (int t = 1; t < n; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
}

// A fast 64-bit content hash; equal hashes are confirmed by comparing bytes.
uint64_t content_hash(const uint8_t* p, size_t n) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

}  // namespace

bool read_whole_file(const std::string& path, writer::Bytes* out, std::string* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = "not a regular file";
    ::close(fd);
    return false;
  }
  out->resize((size_t)st.st_size);
  size_t got = 0;
  while (got < out->size()) {
    ssize_t n = ::read(fd, out->data() + got, out->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n < 0 ? std::strerror(errno) : "the file became shorter while it was read";
      ::close(fd);
      return false;
    }
    got += (size_t)n;
  }
  ::close(fd);
  return true;
}

std::vector<SourceInfo> scan_sources(const std::vector<std::string>& paths,
                                     const std::vector<bool>& want_version, int threads,
                                     Progress* progress) {
  std::vector<SourceInfo> out(paths.size());
  parallel_for(paths.size(), threads, {}, [&](size_t i) {
    SourceInfo& s = out[i];
    s.path = paths[i];
    writer::Bytes bytes;
    if (!read_whole_file(s.path, &bytes, &s.error)) return;
    struct stat st;
    if (::stat(s.path.c_str(), &st) == 0) {
      // Unix seconds to FILETIME: 100 ns ticks since 1601-01-01.
      s.mtime_filetime = ((int64_t)st.st_mtim.tv_sec + 11644473600ll) * 10000000ll +
                         st.st_mtim.tv_nsec / 100;
    }
    s.size = bytes.size();
    s.checksum = writer::content_checksum(bytes.data(), bytes.size());
    s.hash = content_hash(bytes.data(), bytes.size());
    if (i < want_version.size() && want_version[i]) s.version = read_version_info(bytes);
    if (progress) {
      progress->files_done++;
      progress->bytes_done += s.size;
    }
  });
  return out;
}

std::vector<size_t> find_duplicates(const std::vector<SourceInfo>& sources) {
  std::vector<size_t> first(sources.size());
  std::map<std::tuple<uint64_t, uint64_t, uint32_t>, std::vector<size_t>> seen;
  for (size_t i = 0; i < sources.size(); ++i) {
    first[i] = i;
    const SourceInfo& s = sources[i];
    if (!s.error.empty()) continue;
    auto& candidates = seen[{s.size, s.hash, s.checksum}];
    for (size_t c : candidates) {
      writer::Bytes a, b;
      std::string e;
      if (read_whole_file(sources[c].path, &a, &e) && read_whole_file(s.path, &b, &e) && a == b) {
        first[i] = c;
        break;
      }
    }
    if (first[i] == i) candidates.push_back(i);
  }
  return first;
}

std::vector<CompressedEntry> compress_sources(const std::vector<SourceInfo>& sources,
                                              const std::vector<size_t>& which,
                                              writer::Method method, int level, int threads,
                                              Progress* progress) {
  std::vector<CompressedEntry> out(which.size());
  // Largest first, so that one big file does not finish last on its own.
  std::vector<size_t> order(which.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return sources[which[a]].size > sources[which[b]].size;
  });
  parallel_for(which.size(), threads, order, [&](size_t k) {
    const SourceInfo& s = sources[which[k]];
    writer::Bytes data;
    CompressedEntry& e = out[k];
    if (!read_whole_file(s.path, &data, &e.error)) return;
    if (data.size() != s.size || writer::content_checksum(data.data(), data.size()) != s.checksum) {
      e.error = "the file changed while the setup was built";
      return;
    }
    writer::Bytes stream = writer::compress_stream(method, data.data(), data.size(), level);
    if (stream.empty()) {
      e.error = "compression failed (out of memory?)";
      return;
    }
    e.bytes.reserve(stream.size() + 1);
    e.bytes.push_back((uint8_t)method);
    e.bytes.insert(e.bytes.end(), stream.begin(), stream.end());
    if (progress) {
      progress->files_done++;
      progress->bytes_done += s.size;
    }
  });
  return out;
}

}  // namespace orvex::build
