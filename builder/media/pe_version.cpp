/*
 * Finds the version block or the manifest in a PE file's resources and interprets it.
 * find_resource goes from the DOS header through the section table and three directory levels to
 * the resource's bytes, and both read functions start from it. All file access goes through View,
 * whose reads outside the file give 0. A failed check ends the search with an empty result, not an
 * error.
 */
#include "media/pe_version.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace orvex::build {

namespace {

// Bounded little-endian reads of the file through a one-page cache: every
// offset comes from the file and is checked before use, and only the pages
// the headers and the resource point at are read.
class View {
 public:
  // Keeps a reference, so the file must outlive the View; the size is taken once, here.
  explicit View(const host::InputFile& file) : file_(file), size_(file.size()) {}
  uint64_t size() const { return size_; }
  // Subtracts after the first test instead of adding, because at + n could wrap around for offsets
  // taken from the file.
  bool has(uint64_t at, uint64_t n) const { return at <= size_ && n <= size_ - at; }
  uint8_t u8(uint64_t at) const { return has(at, 1) ? byte(at) : 0; }
  uint16_t u16(uint64_t at) const {
    return has(at, 2) ? (uint16_t)(byte(at) | (byte(at + 1) << 8)) : 0;
  }
  uint32_t u32(uint64_t at) const {
    return has(at, 4) ? u16(at) | ((uint32_t)u16(at + 2) << 16) : 0;
  }

 private:
  static constexpr uint64_t PAGE = 4096;
  uint8_t byte(uint64_t at) const {
    // Even const reads replace the cached page, so a View must not be shared between threads.
    if (at / PAGE != page_) {
      page_ = at / PAGE;
      std::memset(bytes_, 0, sizeof bytes_);
      uint64_t from = page_ * PAGE;
      size_t want = (size_t)std::min<uint64_t>(PAGE, size_ - from);
      std::string error;
      file_.read_at(bytes_, want, from, &error);  // what a file that shrank lost reads as zeros
    }
    return bytes_[at % PAGE];
  }
  const host::InputFile& file_;
  uint64_t size_;
  mutable uint64_t page_ = ~0ull;
  mutable uint8_t bytes_[PAGE];
};

struct Section {
  uint32_t rva, size, raw, raw_size;
};

constexpr uint32_t RT_VERSION = 16;
constexpr uint32_t RT_MANIFEST = 24;
constexpr uint32_t MANIFEST_LIMIT = 64 * 1024;  // far above any manifest
constexpr uint32_t SUBDIRECTORY = 0x80000000u;

// Converts a relative virtual address to a file offset; false outside.
bool rva_to_offset(const std::vector<Section>& sections, uint32_t rva, uint64_t* out) {
  for (const Section& s : sections) {
    // Either size may be the larger; the larger one decides whether the section owns the address.
    // With section rva 0x1000 and raw 0x400, address 0x1010 maps to offset 0x410.
    uint32_t extent = s.size > s.raw_size ? s.size : s.raw_size;
    if (rva >= s.rva && rva - s.rva < extent) {
      // The address belongs to the section but lies past its data in the file.
      if (rva - s.rva >= s.raw_size) return false;
      *out = (uint64_t)s.raw + (rva - s.rva);
      return true;
    }
  }
  return false;
}

// Finds the entry with `id` (or the first entry when id is 0) of a resource
// directory; returns its OffsetToData or 0.
uint32_t directory_entry(const View& v, uint64_t root, uint64_t dir, uint32_t id, uint64_t limit) {
  if (!v.has(dir, 16)) return 0;
  // Named and numbered entries are counted separately but form one array.
  uint32_t count = (uint32_t)v.u16(dir + 12) + v.u16(dir + 14);
  for (uint32_t i = 0; i < count && i < 4096; ++i) {
    uint64_t e = dir + 16 + 8ull * i;
    if (!v.has(e, 8) || e + 8 > limit) return 0;
    uint32_t name = v.u32(e);
    if (id == 0 || name == id) return v.u32(e + 4);
  }
  return 0;
}

uint64_t align4(uint64_t x) { return (x + 3) & ~3ull; }

// Compares UTF-16 text with an ASCII key, terminator included, so a longer name with the same
// beginning doesn't match. The terminator must lie before end.
bool key_is(const View& v, uint64_t at, const char* key, uint64_t end) {
  for (size_t i = 0;; ++i) {
    if (at + 2 * i + 2 > end) return false;
    uint16_t c = v.u16(at + 2 * i);
    if (c != (uint8_t)key[i]) return false;
    if (c == 0) return true;
  }
}

// Takes the start of a key and gives the aligned start of what follows. In a block at offset 0,
// VS_VERSION_INFO and its terminator fill 6 to 38, so the value starts at 40. The result can lie
// past end, so callers check it before using the value.
uint64_t after_key(const View& v, uint64_t at, uint64_t end) {
  while (at + 2 <= end && v.u16(at) != 0) at += 2;
  return align4(at + 2);
}

void read_translation(const View& v, uint64_t block, uint64_t end, VersionInfo* info) {
  // VS_VERSIONINFO children: StringFileInfo and VarFileInfo; the latter holds
  // "Translation" whose value is pairs of u16 language and code page.
  uint64_t root_len = v.u16(block);
  uint64_t root_end = block + root_len;
  if (root_end > end) root_end = end;
  uint64_t value = after_key(v, block + 6, root_end);
  uint64_t child = align4(value + v.u16(block + 2));
  int guard = 0;
  while (child + 6 <= root_end && guard++ < 64) {
    uint64_t len = v.u16(child);
    // Less than the 6-byte block header can't be a block, and a length of 0 would not advance the
    // loop.
    if (len < 6) break;
    uint64_t child_end = child + len > root_end ? root_end : child + len;
    if (key_is(v, child + 6, "VarFileInfo", child_end)) {
      uint64_t var = after_key(v, child + 6, child_end);
      int g2 = 0;
      while (var + 6 <= child_end && g2++ < 64) {
        uint64_t vlen = v.u16(var);
        if (vlen < 6) break;
        uint64_t var_end = var + vlen > child_end ? child_end : var + vlen;
        if (key_is(v, var + 6, "Translation", var_end)) {
          uint64_t data = after_key(v, var + 6, var_end);
          // One pair takes 4 bytes; only the language of the first pair is kept.
          if (v.u16(var + 2) >= 4 && data + 4 <= var_end) {
            info->has_language = true;
            info->language_id = v.u16(data);
          }
          return;
        }
        var = align4(var + vlen);
      }
    }
    child = align4(child + len);
  }
}

// The data of the first resource of `type` (its first name and language):
// its file offset and size, checked to lie inside the file.
bool find_resource(const View& v, uint32_t type, uint64_t* data, uint32_t* data_size) {
  if (!v.has(0, 64) || v.u16(0) != 0x5A4D) return false;
  uint64_t pe = v.u32(0x3C);
  if (!v.has(pe, 24) || v.u32(pe) != 0x00004550) return false;
  uint16_t sections_count = v.u16(pe + 6);
  uint16_t optional_size = v.u16(pe + 20);
  uint64_t opt = pe + 24;
  uint16_t magic = v.u16(opt);
  uint64_t dirs, count_at;
  // 0x10B marks the 32-bit header and 0x20B the 64-bit one, whose wider fields push the
  // directories 16 bytes further.
  if (magic == 0x10B) {
    count_at = opt + 92;
    dirs = opt + 96;
  } else if (magic == 0x20B) {
    count_at = opt + 108;
    dirs = opt + 112;
  } else {
    return false;
  }
  // Directories take 8 bytes each and resources are number 2, hence at least 3 entries and offset
  // 16.
  if (v.u32(count_at) < 3 || !v.has(dirs + 16, 8)) return false;
  uint32_t rsrc_rva = v.u32(dirs + 16);
  uint32_t rsrc_size = v.u32(dirs + 20);
  if (rsrc_rva == 0 || rsrc_size == 0) return false;
  std::vector<Section> sections;
  uint64_t table = opt + optional_size;
  for (uint16_t i = 0; i < sections_count && i < 96; ++i) {
    uint64_t s = table + 40ull * i;
    if (!v.has(s, 40)) return false;
    sections.push_back({v.u32(s + 12), v.u32(s + 8), v.u32(s + 20), v.u32(s + 16)});
  }
  uint64_t root;
  if (!rva_to_offset(sections, rsrc_rva, &root)) return false;
  uint64_t limit = root + rsrc_size > v.size() ? v.size() : root + rsrc_size;
  // Type, name, language: three levels of directories, then a data entry.
  uint32_t e = directory_entry(v, root, root, type, limit);
  if (!(e & SUBDIRECTORY)) return false;
  // Directory offsets count from the resource root, not from the start of the file. Id 0 takes the
  // first name, then the first language.
  e = directory_entry(v, root, root + (e & ~SUBDIRECTORY), 0, limit);
  if (!(e & SUBDIRECTORY)) return false;
  e = directory_entry(v, root, root + (e & ~SUBDIRECTORY), 0, limit);
  if (e & SUBDIRECTORY) return false;
  uint64_t entry = root + e;
  if (!v.has(entry, 16) || entry + 16 > limit) return false;
  *data_size = v.u32(entry + 4);
  // Unlike the directory offsets, the data address is an RVA and goes through the section table
  // again.
  return rva_to_offset(sections, v.u32(entry), data) && v.has(*data, *data_size);
}

}  // namespace

VersionInfo read_version_info(const host::InputFile& file) {
  VersionInfo info;
  View v(file);
  uint64_t data;
  uint32_t data_size;
  if (!find_resource(v, RT_VERSION, &data, &data_size)) return info;
  uint64_t end = data + data_size;
  if (!key_is(v, data + 6, "VS_VERSION_INFO", end)) return info;
  uint64_t fixed = after_key(v, data + 6, end);
  // The fixed part is 52 bytes long and opens with its signature; if this test fails, the language
  // is still looked for.
  if (v.u16(data + 2) >= 52 && fixed + 52 <= end && v.u32(fixed) == 0xFEEF04BD) {
    info.has_version = true;
    info.version_ms = v.u32(fixed + 8);
    info.version_ls = v.u32(fixed + 12);
  }
  read_translation(v, data, end, &info);
  return info;
}

ExecutionLevel read_execution_level(const host::InputFile& file) {
  View v(file);
  uint64_t data;
  uint32_t data_size;
  if (!find_resource(v, RT_MANIFEST, &data, &data_size)) return ExecutionLevel::none;
  std::string text;
  // A manifest beyond the limit is cut, not rejected.
  for (uint32_t i = 0; i < data_size && i < MANIFEST_LIMIT; ++i) text += (char)v.u8(data + i);
  return execution_level(text);
}

ExecutionLevel execution_level(const std::string& manifest) {
  // The attribute's value as the manifest spells it, in either quotes.
  static const std::pair<const char*, ExecutionLevel> levels[] = {
      {"requireAdministrator", ExecutionLevel::require_administrator},
      {"highestAvailable", ExecutionLevel::highest_available},
      {"asInvoker", ExecutionLevel::as_invoker}};
  size_t at = manifest.find("requestedExecutionLevel");
  if (at == std::string::npos) return ExecutionLevel::none;
  // Ends the search at this element, so a level name later in the manifest doesn't count.
  size_t close = manifest.find('>', at);
  std::string tag =
      manifest.substr(at, close == std::string::npos ? std::string::npos : close - at);
  // The quotes are part of the match, so only a complete value in this exact spelling counts.
  for (const auto& [name, level] : levels)
    if (tag.find(std::string("\"") + name + "\"") != std::string::npos ||
        tag.find(std::string("'") + name + "'") != std::string::npos)
      return level;
  return ExecutionLevel::none;
}

}  // namespace orvex::build
