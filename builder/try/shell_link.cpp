// The parts of the Shell Link format a shortcut to a file on a drive uses:
// the 76-byte header, the item id list (skipped), the link info with the
// target's local path, and the counted strings (relative path, working
// folder, arguments).
#include "try/shell_link.h"

#include <cstdint>

#include "try/text_forms.h"

namespace orvex::build {

namespace {

constexpr uint32_t HEADER_SIZE = 0x4C;
constexpr uint32_t HAS_ID_LIST = 0x01, HAS_LINK_INFO = 0x02, HAS_NAME = 0x04,
                   HAS_RELATIVE_PATH = 0x08, HAS_WORKING_DIR = 0x10, HAS_ARGUMENTS = 0x20,
                   IS_UNICODE = 0x80;
constexpr uint32_t LOCAL_PATH = 0x01;  // link info flag: a volume id and a local base path

uint32_t u16(const std::string& b, size_t at) {
  return (uint8_t)b[at] | (uint32_t)(uint8_t)b[at + 1] << 8;
}
uint32_t u32(const std::string& b, size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

// A zero-ended string at `at`, within `end`: ANSI, or UTF-16LE when `wide`.
bool string_at(const std::string& b, size_t at, size_t end, bool wide, std::string* out) {
  std::string raw;
  size_t step = wide ? 2 : 1;
  for (size_t i = at; i + step <= end; i += step) {
    if (b[i] == 0 && (!wide || b[i + 1] == 0)) {
      *out = wide ? utf16le_to_utf8(raw) : ansi_to_utf8(raw);
      return true;
    }
    raw += b.substr(i, step);
  }
  return false;
}

}  // namespace

bool read_shell_link(const std::string& b, ShellLink* link, std::string* why) {
  if (b.size() < HEADER_SIZE || u32(b, 0) != HEADER_SIZE)
    return *why = "not a shortcut (no Shell Link header)", false;
  uint32_t flags = u32(b, 20);
  size_t at = HEADER_SIZE;
  if (flags & HAS_ID_LIST) {
    if (at + 2 > b.size()) return *why = "the shortcut is cut short", false;
    at += 2 + u16(b, at);
  }
  std::string local;
  if (flags & HAS_LINK_INFO) {
    if (at + 28 > b.size()) return *why = "the shortcut is cut short", false;
    uint32_t size = u32(b, at), header = u32(b, at + 4), info_flags = u32(b, at + 8);
    if (size < 28 || at + size > b.size())
      return *why = "the shortcut's link info is damaged", false;
    size_t end = at + size;
    if (info_flags & LOCAL_PATH) {
      std::string suffix;
      bool wide = header >= 0x24;
      size_t path_at = at + (wide ? u32(b, at + 28) : u32(b, at + 16));
      size_t suffix_at = at + (wide ? u32(b, at + 32) : u32(b, at + 24));
      if (wide && at + 36 > end) return *why = "the shortcut's link info is damaged", false;
      if (!string_at(b, path_at, end, wide, &local) || !string_at(b, suffix_at, end, wide, &suffix))
        return *why = "the shortcut's link info is damaged", false;
      if (!suffix.empty() && !local.empty() && local.back() != '\\') local += '\\';
      local += suffix;
    }
    at = end;
  }
  // Counted strings follow, each present by its flag, in this order.
  std::string strings[4];
  const uint32_t order[4] = {HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS};
  bool wide = flags & IS_UNICODE;
  for (int i = 0; i < 4; ++i) {
    if (!(flags & order[i])) continue;
    if (at + 2 > b.size()) return *why = "the shortcut is cut short", false;
    size_t count = u16(b, at), bytes = count * (wide ? 2 : 1);
    at += 2;
    if (at + bytes > b.size()) return *why = "the shortcut is cut short", false;
    std::string raw = b.substr(at, bytes);
    // Some writers (Wine's among them) count the zero that ends the string.
    for (size_t z = 0; z + (wide ? 1 : 0) < raw.size(); z += wide ? 2 : 1)
      if (raw[z] == 0 && (!wide || raw[z + 1] == 0)) {
        raw.resize(z);
        break;
      }
    strings[i] = wide ? utf16le_to_utf8(raw) : ansi_to_utf8(raw);
    at += bytes;
  }
  if (local.empty()) return *why = "the shortcut names no file on a drive", false;
  link->target = local;
  link->folder = strings[2];
  link->arguments = strings[3];
  return true;
}

}  // namespace orvex::build
