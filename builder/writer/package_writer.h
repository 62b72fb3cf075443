// Writes setup packages: chunk framing, stored or compressed bodies, the end
// chunk and the data area, appended to a copy of the engine.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "writer/encoder.h"

namespace orvex::writer {

struct Compression {
  // None: a chunk stored as it is (its compressed flag clear, no method
  // byte); an entry of the data area always has a method.
  std::optional<Method> method;
  int level = 6;            // up to the method's max_level
  uint32_t dictionary = 0;  // LZMA: the largest window; 0, the level's
};

// Rolling checksum of decoded contents (rotate left by one, add the byte).
uint32_t content_checksum(const uint8_t* data, size_t size, uint32_t value = 0);

// A stored entry of the data area: method byte and stream.
struct StoredEntry {
  uint32_t offset = 0;       // data-area offset of the method byte
  uint32_t packed_size = 0;  // method byte and stream
  uint32_t file_size = 0;
  uint32_t checksum = 0;
};

class DataArea {
 public:
  // Appends one entry; `compression` must name a method.
  StoredEntry add(const uint8_t* data, size_t size, Compression compression);
  // Appends bytes as they are (tests build damaged entries with it).
  uint32_t add_raw(const Bytes& bytes);
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

class PackageWriter {
 public:
  // A chunk whose content is written stored or compressed.
  void add_chunk(uint16_t type, const Bytes& content, Compression compression = {});
  // A chunk with exactly these header flags and body bytes.
  void add_raw_chunk(uint16_t type, uint16_t flags, const Bytes& body);
  // The part of the data area that follows the end chunk in the setup file.
  void set_data_area(const Bytes& first_part) { data_ = first_part; }

  // The package bytes: magic, chunks, end chunk, first part of the data area.
  Bytes package() const;

  // stub + package. The stub is padded with zeros when it is shorter than
  // the first position the engine searches. Fails (returns false, with a
  // reason) when the magic would lie beyond the search window.
  bool write_setup(const Bytes& stub, Bytes* out, std::string* error) const;
  // The same up to the end chunk, for a first part of `first_part_size`
  // bytes that the caller writes after it (set_data_area is not used).
  bool write_setup_head(const Bytes& stub, uint32_t first_part_size, Bytes* out,
                        std::string* error) const;

 private:
  void put_package_head(Bytes& p, uint32_t first_part_size) const;
  Bytes chunks_;
  Bytes data_;
};

// A data area cut for several disks: part 0 follows the end chunk in the
// setup file (PackageWriter::set_data_area); volume file n (1, 2 ...) holds
// a u32 length and then part n. An entry may run across a boundary.
struct DataAreaParts {
  Bytes first_part;
  std::vector<Bytes> volumes;  // volumes[n - 1]: the whole content of volume file n
};

// Part 0 takes the first `first_part_size` bytes, each volume file at most
// `volume_size` more (0: all the rest in one volume file). No volume file
// is made when part 0 holds everything.
DataAreaParts split_data_area(const Bytes& area, uint32_t first_part_size, uint32_t volume_size);

// Cuts at the given part lengths: part n takes part_lengths[n] bytes, and
// a last volume file takes what remains, if anything.
DataAreaParts split_data_area_at(const Bytes& area, const std::vector<uint32_t>& part_lengths);

// The name of volume file n beside a setup file: its extension (from the
// last "." of the last path component) replaced by ".D" and n with at least
// two digits, or that suffix appended when it has none.
std::string volume_file_name(const std::string& setup_path, int number);

// Writes the volume files of `parts` beside `setup_path`.
bool write_volume_files(const std::string& setup_path, const DataAreaParts& parts,
                        std::string* error);

// Little-endian appenders for record builders.
void put_u8(Bytes& b, uint8_t v);
void put_u16(Bytes& b, uint16_t v);
void put_u32(Bytes& b, uint32_t v);
void put_bytes(Bytes& b, const void* data, size_t size);

bool read_file(const std::string& path, Bytes* out);
// Writes to a temporary name beside the target, then renames it.
bool write_file_atomic(const std::string& path, const Bytes& bytes, std::string* error);

}  // namespace orvex::writer
