// extract: the payload of one language written below a folder, each file
// checked against its record before it is written.
#include <cstdio>
#include <cstdlib>

#include "host/files.h"
#include "host/paths.h"
#include "inspect/commands.h"
#include "inspect/extract_paths.h"
#include "inspect/package_names.h"
#include "inspect/parsed_language.h"
#include "orvex/items.h"
#include "package/item_list.h"

namespace orvex::build {

namespace {

// The language number given on the command line; false when it names none.
bool language_number(const std::string& language, size_t count, size_t* li) {
  *li = 0;
  if (language.empty()) return true;
  char* end = nullptr;
  unsigned long n = std::strtoul(language.c_str(), &end, 10);
  if (!end || *end || n >= count) return false;
  *li = n;
  return true;
}

// The names below `dir` an item goes to: its destination kind's folder,
// then its path (or, for kinds that take the file name alone, its name).
bool item_place(const std::string& path, ItemRecord r, std::vector<std::string>* parts,
                Diagnostics& diag) {
  bool is_folder = item_flags(r) & ITEM_FOLDER;
  std::string rel = item_string(r, ITEM_RELATIVE_PATH);
  while (is_folder && !rel.empty() && (rel.back() == '\\' || rel.back() == '/')) rel.pop_back();
  uint32_t kind = item_destination_kind(r);
  std::string kind_dir =
      kind_folder(kind, kind == DEST_CUSTOM ? item_string(r, ITEM_CUSTOM_FOLDER) : "");
  if (!split_safe(rel, parts)) {
    diag.error(path + ": refusing the unsafe name \"" + latin1(item_string(r, ITEM_RELATIVE_PATH)) +
               "\"");
    return false;
  }
  if (!destination_keeps_folders(kind)) *parts = {parts->back()};
  if (!kind_dir.empty()) parts->insert(parts->begin(), kind_dir);
  return true;
}

// One item: its folders made and, for a file, its contents decoded, checked
// and written (the uninstaller with its program in front). A failed write
// is returned with its message in `why`, not reported.
Placed extract_item(const PackageView& v, ItemRecord r, const std::string& dir, bool quiet,
                    Diagnostics& diag, std::string* why) {
  const bool is_folder = item_flags(r) & ITEM_FOLDER;
  const std::string shown = latin1(item_string(r, ITEM_RELATIVE_PATH));
  std::vector<std::string> parts;
  if (!item_place(v.path, r, &parts, diag)) return Placed::in_the_way;
  std::string folder;
  Placed placed =
      make_folders(dir, parts, is_folder ? parts.size() : parts.size() - 1, &folder, why);
  if (placed == Placed::in_the_way) diag.error(*why);
  if (placed != Placed::ok || is_folder) return placed;
  std::string target = host::join(folder, parts.back());
  host::Kind kind = host::kind_of(target);
  if (kind != host::Kind::missing && kind != host::Kind::file) {
    diag.error(target + " exists and is not a file");
    return Placed::in_the_way;
  }
  bool uninstaller = item_status(r) & ITEM_UNINSTALLER;
  writer::Bytes data;
  const bool decoded =
      (item_flags(r) & ITEM_IN_BLOCK)
          ? v.decode_block(item_data_offset(r), item_packed_size(r), item_block_offset(r),
                           item_file_size(r), &data, why)
          : v.decode_entry(item_data_offset(r), item_packed_size(r), item_file_size(r), &data, why);
  if (!decoded) {
    diag.error(shown + ": " + *why);
    return Placed::in_the_way;
  }
  if (!uninstaller && (data.size() != item_file_size(r) ||
                       writer::content_checksum(data.data(), data.size()) != item_checksum(r))) {
    diag.error(shown + ": its size or checksum differs from the record's; not written");
    return Placed::in_the_way;
  }
  static const writer::Bytes none;
  if (!write_new_file(target, uninstaller ? v.uninstaller : none, data, why))
    return Placed::write_failed;
  if (!quiet)
    std::printf(
        "%s\n",
        host::from_path(host::to_path(target).lexically_relative(host::to_path(dir))).c_str());
  return Placed::ok;
}

}  // namespace

int extract_command(const std::string& path, const std::string& dir, const std::string& language,
                    bool quiet, Diagnostics& diag) {
  PackageView v;
  if (!open_package(path, &v, diag)) return 1;
  if (v.languages.empty()) {
    diag.error(path + ": the package has no language");
    return 1;
  }
  size_t li = 0;
  if (!language_number(language, v.languages.size(), &li)) {
    diag.error("--language takes a language number from 0 to " +
               std::to_string(v.languages.size() - 1));
    return 2;
  }
  ParsedLanguage p = parse_language(v.languages[li]);
  if (!p.items_ok) {
    diag.error(path + ": the item list of language " + std::to_string(li) + " is " +
               (v.languages[li].has_items ? "malformed" : "missing"));
    return 1;
  }
  if (!host::make_folders(dir)) {
    diag.error("cannot create the folder " + dir);
    return 1;
  }
  int failures = 0, written = 0;
  const uint32_t count = item_list_count(p.items.data());
  ItemRecord r = item_list_first(p.items.data());
  for (uint32_t i = 0; i < count; ++i, r = next_record(r)) {
    if (item_flags(r) & ITEM_IN_SOURCE_FOLDER) continue;
    std::string why;
    Placed placed = extract_item(v, r, dir, quiet, diag, &why);
    // The next writes would fail alike (a full or read-only disk): one
    // message, not one per item.
    if (placed == Placed::write_failed) {
      diag.error(why + "; extract stopped after " + std::to_string(written) + " of " +
                 std::to_string(count) + " items");
      return 1;
    }
    if (placed == Placed::in_the_way)
      ++failures;
    else
      ++written;
  }
  if (failures) {
    diag.error(std::to_string(failures) + " items could not be extracted");
    return 1;
  }
  return 0;
}

}  // namespace orvex::build
