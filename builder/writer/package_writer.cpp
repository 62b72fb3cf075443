/*
 * Assembles setup files in memory and writes them to disk. Chunks collect in one buffer and
 * data-area entries in another; the package is the magic, the chunks, an end chunk giving the size
 * of the first data part, and then that part. For several disks the data area is cut first, its
 * first part goes to the PackageWriter and the rest becomes volume files. Sizes and offsets are
 * stored as 32-bit little-endian values, and files reach their final name only through a rename.
 */
#include "writer/package_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "orvex/format.h"

namespace orvex::writer {

void put_u8(Bytes& b, uint8_t v) { b.push_back(v); }
void put_u16(Bytes& b, uint16_t v) {
  b.push_back((uint8_t)v);
  b.push_back((uint8_t)(v >> 8));
}
void put_u32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(v >> (8 * i)));
}
// The source must not lie inside b, since a vector cannot insert a range of its own elements.
void put_bytes(Bytes& b, const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  b.insert(b.end(), p, p + size);
}

// The order of bytes counts: 1, 2 gives 1 * 2 + 2 = 4, while 2, 1 gives 2 * 2 + 1 = 5. Passing an
// earlier result as value continues over the next block; sums wrap at 32 bits.
uint32_t content_checksum(const uint8_t* data, size_t size, uint32_t value) {
  for (size_t i = 0; i < size; ++i) value = ((value << 1) | (value >> 31)) + data[i];
  return value;
}

StoredEntry DataArea::add(const uint8_t* data, size_t size, Compression compression) {
  StoredEntry e;
  e.offset = (uint32_t)bytes_.size();
  e.file_size = (uint32_t)size;
  e.checksum = content_checksum(data, size);
  // Throws when no method is given, before the area has changed.
  const Method method = compression.method.value();
  Bytes stream = compress_stream(method, data, size, compression.level, compression.dictionary);
  put_u8(bytes_, (uint8_t)method);
  put_bytes(bytes_, stream.data(), stream.size());
  // Counts the method byte too: a 40-byte stream added at offset 100 gives packed_size 41, and the
  // next entry starts at 141.
  e.packed_size = (uint32_t)(bytes_.size() - e.offset);
  return e;
}

uint32_t DataArea::add_raw(const Bytes& bytes) {
  uint32_t offset = (uint32_t)bytes_.size();
  put_bytes(bytes_, bytes.data(), bytes.size());
  return offset;
}

void PackageWriter::add_raw_chunk(uint16_t type, uint16_t flags, const Bytes& body) {
  put_u16(chunks_, type);
  put_u16(chunks_, flags);
  put_u32(chunks_, (uint32_t)body.size());
  put_bytes(chunks_, body.data(), body.size());
}

void PackageWriter::add_chunk(uint16_t type, const Bytes& content, Compression compression) {
  if (!compression.method) {
    add_raw_chunk(type, 0, content);
    return;
  }
  // A compressed body starts with the decoded size and the method, five bytes that the chunk's
  // length includes: a 300-byte stream makes a body of 305.
  Bytes body;
  put_u32(body, (uint32_t)content.size());
  put_u8(body, (uint8_t)*compression.method);
  Bytes stream = compress_stream(*compression.method, content.data(), content.size(),
                                 compression.level, compression.dictionary);
  put_bytes(body, stream.data(), stream.size());
  add_raw_chunk(type, CHUNK_FLAG_COMPRESSED, body);
}

void PackageWriter::put_package_head(Bytes& p, uint32_t first_part_size) const {
  put_bytes(p, MAGIC_HEAD, 3);
  put_bytes(p, MAGIC_TAIL, 3);
  put_bytes(p, chunks_.data(), chunks_.size());
  // The end chunk has the same header shape as the others, with the first part's size as its
  // length, and then repeats that size.
  put_u16(p, CHUNK_END);
  put_u16(p, 0);
  put_u32(p, first_part_size);
  put_u32(p, first_part_size);
}

Bytes PackageWriter::package() const {
  Bytes p;
  put_package_head(p, (uint32_t)data_.size());
  put_bytes(p, data_.data(), data_.size());
  return p;
}

bool PackageWriter::write_setup_head(const Bytes& stub, uint32_t first_part_size, Bytes* out,
                                     std::string* error) const {
  Bytes setup = stub;
  if (setup.size() < FIRST_MAGIC_OFFSET) setup.resize(FIRST_MAGIC_OFFSET, 0);
  // The whole magic must fit, so a package may start at the window's end less MAGIC_SIZE but no
  // later. The test uses the padded size, while the message gives the stub's own.
  if (setup.size() + MAGIC_SIZE > WINDOW_START + WINDOW_SIZE) {
    if (error)
      *error = "the engine is " + std::to_string(stub.size()) +
               " bytes; the package must start within the first " +
               std::to_string(WINDOW_START + WINDOW_SIZE - MAGIC_SIZE) + " bytes";
    return false;
  }
  put_package_head(setup, first_part_size);
  *out = std::move(setup);
  return true;
}

bool PackageWriter::write_setup(const Bytes& stub, Bytes* out, std::string* error) const {
  // The size in the head and the bytes appended below both come from data_, so they agree.
  if (!write_setup_head(stub, (uint32_t)data_.size(), out, error)) return false;
  put_bytes(*out, data_.data(), data_.size());
  return true;
}

namespace {

Bytes volume_content(const Bytes& area, size_t from, size_t length) {
  Bytes v;
  put_u32(v, (uint32_t)length);
  v.insert(v.end(), area.begin() + (std::ptrdiff_t)from,
           area.begin() + (std::ptrdiff_t)(from + length));
  return v;
}

}  // namespace

DataAreaParts split_data_area_at(const Bytes& area, const std::vector<uint32_t>& part_lengths) {
  DataAreaParts parts;
  size_t at = 0;
  // The first round runs even for an empty area; later ones stop once the area is used up, so
  // surplus lengths make no empty volumes. An empty length list puts the whole area in one volume.
  for (size_t n = 0; n < part_lengths.size() && (n == 0 || at < area.size()); ++n) {
    size_t length = std::min<size_t>(part_lengths[n], area.size() - at);
    if (n == 0)
      parts.first_part.assign(area.begin(), area.begin() + (std::ptrdiff_t)length);
    else
      parts.volumes.push_back(volume_content(area, at, length));
    at += length;
  }
  if (at < area.size()) parts.volumes.push_back(volume_content(area, at, area.size() - at));
  return parts;
}

DataAreaParts split_data_area(const Bytes& area, uint32_t first_part_size, uint32_t volume_size) {
  std::vector<uint32_t> lengths{first_part_size};
  // For 11 bytes with a first part of 4 and volumes of 3, the lengths are 4, 3, 3, 3 and the last
  // volume gets the 1 byte left. With a volume size of 0 the list stays at one length and the
  // remainder goes into a single volume.
  if (volume_size > 0)
    for (size_t at = std::min<size_t>(first_part_size, area.size()); at < area.size();
         at += volume_size)
      lengths.push_back(volume_size);
  return split_data_area_at(area, lengths);
}

std::string volume_file_name(const std::string& setup_path, int number) {
  size_t component = setup_path.find_last_of("\\/");
  size_t dot = setup_path.rfind('.');
  // A dot in a folder name is no extension: "out.d/setup" becomes "out.d/setup.D01", while
  // "setup.exe" becomes "setup.D01". Volume 100 gets ".D100".
  bool has_extension =
      dot != std::string::npos && (component == std::string::npos || dot > component);
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".D%02d", number);
  return (has_extension ? setup_path.substr(0, dot) : setup_path) + suffix;
}

// Stops at the first failure; volumes already written stay on disk.
bool write_volume_files(const std::string& setup_path, const DataAreaParts& parts,
                        std::string* error) {
  for (size_t n = 0; n < parts.volumes.size(); ++n)
    if (!write_file_atomic(volume_file_name(setup_path, (int)n + 1), parts.volumes[n], error))
      return false;
  return true;
}

bool read_file(const std::string& path, Bytes* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool write_file_atomic(const std::string& path, const Bytes& bytes, std::string* error) {
  std::string temp = path + ".partial";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    // Closing before the test lets one check cover opening, writing and the final flush.
    out.close();
    if (!out) {
      std::remove(temp.c_str());
      if (error) *error = "cannot write " + temp;
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    if (error) *error = "cannot rename " + temp + " to " + path;
    return false;
  }
  return true;
}

}  // namespace orvex::writer
