// Reading the payload: every source file once for its size, checksum and a
// content hash (for storing identical contents once), then every distinct
// content compressed. Both passes run on all threads; results go to fixed
// slots, so the output does not depend on the number of threads.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "media/pe_version.h"
#include "writer/package_writer.h"

namespace orvex::build {

struct Progress {
  std::atomic<uint64_t> files_done{0};
  std::atomic<uint64_t> bytes_done{0};
  uint64_t files_total = 0;
  uint64_t bytes_total = 0;
};

struct SourceInfo {
  std::string path;
  uint64_t size = 0;
  uint32_t checksum = 0;
  uint64_t hash = 0;
  int64_t mtime_filetime = 0;  // 100 ns units since 1601, UTC
  VersionInfo version;
  std::string error;  // non-empty: the file could not be read
};

// `want_version[i]`: parse the version resource of file i.
std::vector<SourceInfo> scan_sources(const std::vector<std::string>& paths,
                                     const std::vector<bool>& want_version, int threads,
                                     Progress* progress);

// Groups identical contents: result[i] is the index of the first source
// with the same bytes as source i (i itself when it is the first).
// Contents that hash alike are compared byte for byte.
std::vector<size_t> find_duplicates(const std::vector<SourceInfo>& sources);

struct CompressedEntry {
  writer::Bytes bytes;  // method byte and stream
  std::string error;
};

// Compresses the given sources (by index into `sources`).
std::vector<CompressedEntry> compress_sources(const std::vector<SourceInfo>& sources,
                                              const std::vector<size_t>& which,
                                              writer::Method method, int level, int threads,
                                              Progress* progress);

// Reads a whole file with plain reads; false with errno text on failure.
bool read_whole_file(const std::string& path, writer::Bytes* out, std::string* error);

}  // namespace orvex::build
