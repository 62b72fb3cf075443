/*
 * Turns a rule's options into the two flag words of an item record, and answers whether the rule
 * applies to a language and which folder its destination would be on a typical system. The
 * functions work from their arguments alone, keep no state and report no errors.
 */
#include "assemble/item_records.h"

#include <algorithm>

#include "orvex/items.h"
#include "project/path_fit.h"

namespace orvex::build {

uint32_t item_flags(const ItemOptions& o) {
  // The systems value is the starting word, so its bits pass through unchanged and must not
  // overlap the flags added below.
  uint32_t f = o.systems;
  if (o.check_in_use) f |= ITEM_CHECK_IN_USE;
  if (o.keep_existing) f |= ITEM_KEEP_EXISTING;
  if (o.not_logged) f |= ITEM_NOT_LOGGED;
  if (o.shared) f |= ITEM_SHARED;
  if (o.screen_saver) f |= ITEM_SCREEN_SAVER;
  if (o.reg != Register::none) f |= ITEM_REGISTER;
  // The stage is stored as a number from bit 24 up: stage 2 adds 0x02000000.
  if (o.run.stage) f |= (uint32_t)o.run.stage << 24;
  if (o.run.document) f |= ITEM_DOCUMENT;
  if (o.run.wait) f |= ITEM_WAIT;
  if (o.run.after_restart) f |= ITEM_AFTER_RESTART;
  return f;
}

uint32_t item_flags2(const ItemOptions& o) {
  // menu_show has only the two lowest bits before desktop_show begins: 1 and 2 give 1 | 8 = 9.
  uint32_t f = (uint32_t)o.shortcuts.menu_show | ((uint32_t)o.shortcuts.desktop_show << 2);
  if (o.arch == ItemArch::x86) f |= ITEM2_X86;
  if (o.read_only) f |= ITEM2_READ_ONLY;
  if (o.reg == Register::reg_file) f |= ITEM2_REG_FILE;
  if (o.reg == Register::type_library) f |= ITEM2_TYPE_LIBRARY;
  return f;
}

bool applies_to(const ItemOptions& o, const std::string& code) {
  // An empty list means no restriction; otherwise the code must match exactly, letter case
  // included.
  return o.languages.empty() ||
         std::find(o.languages.begin(), o.languages.end(), code) != o.languages.end();
}

std::string typical_folder(DestKind kind, const std::string& custom_folder,
                           const std::string& install_dir) {
  switch (kind) {
    case DestKind::custom:
      return typical_expansion(custom_folder, install_dir);
    case DestKind::windows:
      return "C:\\WINDOWS";
    case DestKind::shared:
      return "C:\\WINDOWS\\system32";
    case DestKind::fonts:
      return "C:\\WINDOWS\\Fonts";
    case DestKind::desktop:
      return typical_expansion("#Desktop#");
    case DestKind::documents:
      return typical_expansion("#MyDocuments#");
    case DestKind::appdata:
      return typical_expansion("#AppData#");
    case DestKind::install:
      break;
  }
  return install_dir;
}

}  // namespace orvex::build
