// Reading the payload: every source file once, in bounded pieces, for its
// size, checksum, a content hash (for storing identical contents once) and
// its version resource. Files are read on all threads; results go to fixed
// slots, so the output does not depend on the number of threads.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "media/pe_version.h"
#include "writer/package_writer.h"

namespace orvex::build {

// Contents up to BLOCK_LIMIT bytes are compressed whole; larger ones in
// pieces of PIECE_SIZE, so no more than a block of one content is held in
// memory at a time, and a large file is shared out among the threads
// instead of holding up the ones after it (a piece costs a zlib stream
// some 200 bytes).
constexpr uint64_t BLOCK_LIMIT = 4u << 20;
constexpr uint64_t PIECE_SIZE = 1u << 20;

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
  // For contents above BLOCK_LIMIT: the checksum after each whole piece,
  // so that each piece can be checked again when it is compressed.
  std::vector<uint32_t> piece_checksums;
  uint64_t hash = 0;
  int64_t mtime_filetime = 0;  // 100 ns units since 1601, UTC
  VersionInfo version;
  uint16_t machine = 0;    // of a Windows program or library (media/pe_machine.h), else 0
  bool x86_image = false;  // a program or library for x86 or x64 (PE or ELF)
  std::string error;       // non-empty: the file could not be read
};

// `want_version[i]`: parse the version resource of file i.
std::vector<SourceInfo> scan_sources(const std::vector<std::string>& paths,
                                     const std::vector<bool>& want_version, int threads,
                                     Progress* progress);

// Groups identical contents: result[i] is the index of the first source
// with the same bytes as source i (i itself when it is the first).
// Contents that hash alike are compared byte for byte.
std::vector<size_t> find_duplicates(const std::vector<SourceInfo>& sources);

// Reads `size` bytes at `offset` of a file that must still be
// `file_size` bytes long into `out` (replacing what it held); false with
// a reason.
bool read_file_range(const std::string& path, uint64_t file_size, uint64_t offset, size_t size,
                     writer::Bytes* out, std::string* error);

// What the builder reads besides the payload: each must be a regular file
// of at most this size, far above what a wizard shows, well below what the
// package's 32-bit sizes hold.
constexpr uint64_t PICTURE_FILE_LIMIT = 64u << 20;   // PNG and BMP pictures
constexpr uint64_t TEXT_FILE_LIMIT = 16u << 20;      // the project file, licence and information
constexpr uint64_t PROGRAM_FILE_LIMIT = 64u << 20;   // the engine and the uninstaller
constexpr uint64_t PACKAGE_FILE_LIMIT = 4ull << 30;  // a setup file or volume read back

// Reads a whole regular file of at most `limit` bytes with plain reads
// (a FIFO or a device is refused at once, before anything is read); false
// with a reason on failure.
bool read_whole_file(const std::string& path, uint64_t limit, writer::Bytes* out,
                     std::string* error);

}  // namespace orvex::build
