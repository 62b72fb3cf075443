/*
 * Lays out items as a count followed by records of varying length, each opening with its own size.
 * Flag bits announce a record's optional parts and are derived from the optional fields, so the
 * two agree. item_list checks an entry before item_record writes it, as item_record itself checks
 * nothing.
 */
#include "writer/item_writer.h"

namespace orvex::writer {

namespace {

void put_u64(Bytes& b, uint64_t v) {
  put_u32(b, (uint32_t)v);
  put_u32(b, (uint32_t)(v >> 32));
}

// The order is that of the record and must match the names in item_entry_error. The custom folder
// comes last because item_record cuts the list short for other destinations.
std::array<const std::string*, ITEM_CUSTOM_STRING_COUNT> strings_of(const ItemEntry& e) {
  return {&e.relative_path,  &e.menu_folders,          &e.menu_shortcut_name, &e.menu_arguments,
          &e.menu_icon_file, &e.desktop_shortcut_name, &e.desktop_arguments,  &e.desktop_icon_file,
          &e.run_parameters, &e.custom_folder};
}

}  // namespace

void ItemEntry::set_contents(const StoredEntry& entry) {
  data_offset = entry.offset;
  packed_size = entry.packed_size;
  file_size = entry.file_size;
  checksum = entry.checksum;
}

std::string item_entry_error(const ItemEntry& e) {
  static const char* const names[ITEM_CUSTOM_STRING_COUNT] = {
      "relative path",  "menu folders",          "menu shortcut name", "menu arguments",
      "menu icon file", "desktop shortcut name", "desktop arguments",  "desktop icon file",
      "run parameters", "custom folder"};
  auto strings = strings_of(e);
  for (uint32_t i = 0; i < ITEM_CUSTOM_STRING_COUNT; ++i)
    if (strings[i]->find('\0') != std::string::npos)
      return std::string("the ") + names[i] + " contains a zero byte";
  // item_record would leave the folder out without a word.
  if (e.destination_kind != DEST_CUSTOM && !e.custom_folder.empty())
    return "a custom folder is given but the destination is not custom";
  return "";
}

Bytes item_record(const ItemEntry& e) {
  // The caller's own values for these four bits are dropped, since a bit without its bytes would
  // shift all that follows.
  uint32_t flags =
      e.flags & ~(ITEM_HAS_VERSION | ITEM_HAS_LANGUAGE | ITEM_HAS_TIMES | ITEM_IN_BLOCK);
  if (e.version) flags |= ITEM_HAS_VERSION;
  if (e.language_id) flags |= ITEM_HAS_LANGUAGE;
  if (e.times) flags |= ITEM_HAS_TIMES;
  if (e.block_offset) flags |= ITEM_IN_BLOCK;

  Bytes r;
  put_u32(r, 0);  // record_size, set below
  put_u16(r, e.status);
  put_u16(r, e.icon_index);
  put_u32(r, flags);
  put_u32(r, e.flags2);
  put_u32(r, e.destination_kind);
  put_u32(r, e.checksum);
  put_u32(r, e.file_size);
  put_u32(r, e.data_offset);
  put_u32(r, e.packed_size);
  put_u32(r, 0);  // temp_path belongs to the run
  // Version and language share one block: if either is given both are written, the absent one as
  // 0, and the flags tell which is real. The version's high half goes first here, unlike in
  // put_u64.
  if (e.version || e.language_id) {
    uint64_t version = e.version.value_or(0);
    put_u32(r, (uint32_t)(version >> 32));
    put_u32(r, (uint32_t)version);
    put_u32(r, 0);
    put_u32(r, 0);
    put_u32(r, e.language_id.value_or(0));
  }
  if (e.times) {
    put_u64(r, e.times->creation_time);
    put_u64(r, e.times->last_access_time);
    put_u64(r, e.times->last_write_time);
  }
  if (e.block_offset) put_u32(r, *e.block_offset);
  uint32_t count = e.destination_kind == DEST_CUSTOM ? ITEM_CUSTOM_STRING_COUNT : ITEM_STRING_COUNT;
  auto strings = strings_of(e);
  // The size plus one takes in the ending zero, so an empty string still fills one byte and keeps
  // its place.
  for (uint32_t i = 0; i < count; ++i) put_bytes(r, strings[i]->c_str(), strings[i]->size() + 1);
  // The size counts its own four bytes.
  uint32_t size = (uint32_t)r.size();
  for (int i = 0; i < 4; ++i) r[i] = (uint8_t)(size >> (8 * i));
  return r;
}

bool item_list(const std::vector<ItemEntry>& entries, Bytes* out, std::string* error) {
  Bytes list;
  put_u32(list, (uint32_t)entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string why = item_entry_error(entries[i]);
    if (!why.empty()) {
      if (error)
        *error = "item " + std::to_string(i) + " (" + entries[i].relative_path + "): " + why;
      return false;
    }
    Bytes r = item_record(entries[i]);
    put_bytes(list, r.data(), r.size());
  }
  *out = std::move(list);
  return true;
}

}  // namespace orvex::writer
