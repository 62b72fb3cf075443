/*
 * Turns package values into the words and notations used in inspect's reports. Chunk types,
 * destination kinds and option bits go through fixed tables or switches, and package bytes become
 * UTF-8 or hex text. The functions keep no state, so they can be called in any order. A chunk type
 * or destination kind without a name gets a general word, while option bits without a name are
 * left out.
 */
#include "inspect/package_names.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "orvex/format.h"
#include "orvex/items.h"

namespace orvex::build {

// Each byte is taken as the code point of the same number and written as UTF-8, because
// nlohmann::json by default throws when it prints a string that is not valid UTF-8. Byte 0xE9
// becomes C3 A9: 0xC0 | 3, then 0x80 | 0x29.
std::string latin1(const char* s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = (unsigned char)s[i];
    if (c < 0x80) {
      out += (char)c;
    } else {
      out += (char)(0xC0 | (c >> 6));
      out += (char)(0x80 | (c & 0x3F));
    }
  }
  return out;
}
// Null gives an empty string, so a caller that must tell the two apart tests the pointer first.
std::string latin1(const char* s) { return s ? latin1(s, std::strlen(s)) : std::string(); }

// digits is a minimum width: 0x1F with 4 digits gives 0x001F, and a larger value is not cut.
std::string hex(uint32_t v, int digits) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%0*X", digits, v);
  return b;
}

std::string hex_bytes(const std::vector<uint8_t>& bytes) {
  std::string out;
  // Two digits and the closing zero. The two-digit format keeps leading zeros, so byte 10 gives 0a
  // and the text has twice as many characters as there are bytes.
  char b[3];
  for (uint8_t x : bytes) {
    std::snprintf(b, sizeof b, "%02x", x);
    out += b;
  }
  return out;
}

const char* chunk_name(uint16_t type) {
  switch (type) {
    case CHUNK_SETUP_HEADER:
      return "setup header";
    case CHUNK_PAGE_PICTURES:
      return "page pictures";
    case CHUNK_BACKGROUND_PICTURE:
      return "background picture";
    case CHUNK_BACKGROUND_TEXT:
      return "background text";
    case CHUNK_ITEM_LIST:
      return "item list";
    case CHUNK_SINGLE_PAGE:
      return "single page";
    case CHUNK_BACKGROUND_TEXT_STYLE:
      return "background text style";
    case CHUNK_MESSAGE_TABLE:
      return "message table";
    case CHUNK_UNINSTALLER:
      return "uninstaller";
    case CHUNK_SCREEN_SIZES:
      return "screen sizes";
    case CHUNK_UNINSTALL_REGISTRY:
      return "uninstall registry";
    case CHUNK_VOLUME_DIGESTS:
      return "volume digests";
    case CHUNK_PRODUCT_ENTRY:
      return "product entry";
    case CHUNK_INSTALL_SCOPE:
      return "install scope";
    case CHUNK_ARCHITECTURE:
      return "architecture";
    case CHUNK_PICTURE_DOUBLES:
      return "picture doubles";
    case CHUNK_LANGUAGE_CHOICE:
      return "language choice";
    case CHUNK_LZMA_DICTIONARY:
      return "LZMA dictionary";
    case CHUNK_END:
      return "end";
  }
  return "unknown";
}

namespace {

// Covers single bits of flags; the status and flags2 bits are tested in option_names. The order
// here is the order of the names in the report.
const std::pair<uint32_t, const char*> ITEM_FLAG_NAMES[] = {
    {ITEM_CHECK_IN_USE, "ITEM_CHECK_IN_USE"},
    {ITEM_HAS_VERSION, "ITEM_HAS_VERSION"},
    {ITEM_HAS_LANGUAGE, "ITEM_HAS_LANGUAGE"},
    {ITEM_HAS_TIMES, "ITEM_HAS_TIMES"},
    {ITEM_IN_BLOCK, "ITEM_IN_BLOCK"},
    {ITEM_KEEP_EXISTING, "ITEM_KEEP_EXISTING"},
    {ITEM_NOT_LOGGED, "ITEM_NOT_LOGGED"},
    {ITEM_IN_SOURCE_FOLDER, "ITEM_IN_SOURCE_FOLDER"},
    {ITEM_FOLDER, "ITEM_FOLDER"},
    {ITEM_SHARED, "ITEM_SHARED"},
    {ITEM_SCREEN_SAVER, "ITEM_SCREEN_SAVER"},
    {ITEM_REGISTER, "ITEM_REGISTER"},
    {OS_WIN95, "OS_WIN95"},
    {OS_WIN98, "OS_WIN98"},
    {OS_WINME, "OS_WINME"},
    {OS_NT4, "OS_NT4"},
    {OS_WIN2000, "OS_WIN2000"},
    {OS_WINXP, "OS_WINXP"},
    {OS_VISTA, "OS_VISTA"},
    {ITEM_DOCUMENT, "ITEM_DOCUMENT"},
    {ITEM_WAIT, "ITEM_WAIT"},
    {ITEM_AFTER_RESTART, "ITEM_AFTER_RESTART"},
};

}  // namespace

// The position is the string's index in the record, so reordering the names would mislabel the
// values. The extern declaration in the header gives this const array external linkage, which it
// would otherwise lack.
const char* const STRING_NAMES[ITEM_CUSTOM_STRING_COUNT] = {
    "relative_path",  "menu_folders",          "menu_shortcut_name", "menu_arguments",
    "menu_icon_file", "desktop_shortcut_name", "desktop_arguments",  "desktop_icon_file",
    "run_parameters", "custom_folder"};

const char* dest_name(uint32_t k) {
  switch (k) {
    case DEST_INSTALL_DIR:
      return "DEST_INSTALL_DIR";
    case DEST_WINDOWS:
      return "DEST_WINDOWS";
    case DEST_SHARED:
      return "DEST_SHARED";
    case DEST_FONTS:
      return "DEST_FONTS";
    case DEST_DESKTOP:
      return "DEST_DESKTOP";
    case DEST_CUSTOM:
      return "DEST_CUSTOM";
    case DEST_DOCUMENTS:
      return "DEST_DOCUMENTS";
    case DEST_APPDATA:
      return "DEST_APPDATA";
  }
  return "other";
}

nlohmann::ordered_json option_names(uint32_t flags, uint32_t flags2, uint16_t status) {
  nlohmann::ordered_json a = nlohmann::ordered_json::array();
  if (status & ITEM_UNINSTALLER) a.push_back("ITEM_UNINSTALLER");
  for (auto& [bit, name] : ITEM_FLAG_NAMES)
    if (flags & bit) a.push_back(name);
  // The stage is a small number held in several bits, so it is shifted down and printed as a
  // value: 3 gives STAGE_3, and 0 adds nothing.
  uint32_t stage = (flags & ITEM_STAGE_MASK) >> 24;
  if (stage) a.push_back("STAGE_" + std::to_string(stage));
  if (flags2 & ITEM2_READ_ONLY) a.push_back("ITEM2_READ_ONLY");
  if (flags2 & ITEM2_REG_FILE) a.push_back("ITEM2_REG_FILE");
  if (flags2 & ITEM2_TYPE_LIBRARY) a.push_back("ITEM2_TYPE_LIBRARY");
  if (flags2 & ITEM2_X86) a.push_back("ITEM2_X86");
  return a;
}

}  // namespace orvex::build
