// inspect --json: the package as one object, its records decoded with the
// engine's own readers.
#include "inspect/package_json.h"

#include <map>

#include "host/paths.h"
#include "inspect/package_names.h"
#include "inspect/parsed_language.h"
#include "orvex/format.h"
#include "orvex/items.h"
#include "orvex/message_table_format.h"
#include "orvex/pages.h"
#include "orvex/setup_header_format.h"
#include "package/header_records.h"
#include "package/item_list.h"

using json = nlohmann::ordered_json;

namespace orvex::build {

namespace {

// nlohmann::json turns a braced list into an object when each element is a pair that starts with a
// string. An element without its name would turn the whole result into an array. ordered_json
// keeps the members in the order written here.
json control_json(const ControlDescriptor& c) {
  return {{"kind", c.kind},         {"id", c.id},           {"style", c.style},
          {"ex_style", c.ex_style}, {"options", c.options}, {"left", c.left},
          {"top", c.top},           {"right", c.right},     {"bottom", c.bottom}};
}

json page_json(const uint8_t* d) {
  PageDescriptor p = read_page_descriptor(d);
  json controls = json::array(), banner = json::array();
  const uint8_t* list = page_controls(d);
  // A null list gives an empty array whatever the descriptor's count says, so the count reported
  // below can be larger than the array that goes with it.
  for (uint32_t i = 0; list && i < p.control_count; ++i)
    controls.push_back(control_json(read_control(list, i)));
  list = banner_controls(d);
  for (uint32_t i = 0; list && i < p.banner_control_count; ++i)
    banner.push_back(control_json(read_control(list, i)));
  return {{"flags", p.flags},
          {"background_color", p.background_color},
          {"text_color", p.text_color},
          {"box_color", p.box_color},
          {"panel_width", p.panel_width},
          {"panel_color", p.panel_color},
          {"panel_picture", p.panel_picture},
          {"banner_height", p.banner_height},
          {"banner_color", p.banner_color},
          {"banner_text_color", p.banner_text_color},
          {"banner_picture", p.banner_picture},
          {"control_count", p.control_count},
          {"banner_control_count", p.banner_control_count},
          {"controls_offset", p.controls_offset},
          {"banner_controls_offset", p.banner_controls_offset},
          {"controls", controls},
          {"banner_controls", banner}};
}

// Block offset, version and times are added only where the record's flags or data carry them, so a
// reader of the JSON has to test for the member and not expect a zero.
json item_json(const uint8_t* r) {
  uint32_t flags = item_flags(r);
  json j = {{"record_size", item_record_size(r)}, {"status", item_status(r)},
            {"icon_index", item_icon_index(r)},   {"flags", flags},
            {"flags2", item_flags2(r)},           {"destination_kind", item_destination_kind(r)},
            {"checksum", item_checksum(r)},       {"file_size", item_file_size(r)},
            {"data_offset", item_data_offset(r)}, {"packed_size", item_packed_size(r)}};
  if (flags & ITEM_IN_BLOCK) j["block_offset"] = item_block_offset(r);
  // Either flag brings in all three values: a record with only ITEM_HAS_LANGUAGE still reports
  // version_ms and version_ls.
  if (flags & (ITEM_HAS_VERSION | ITEM_HAS_LANGUAGE)) {
    j["version_ms"] = item_version_ms(r);
    j["version_ls"] = item_version_ls(r);
    j["language_id"] = item_language_id(r);
  }
  // A null pointer means the record has no times. Otherwise it leads to three 8-byte values, at 0,
  // 8 and 16.
  if (const uint8_t* t = item_times(r)) {
    auto u64 = [](const uint8_t* p) {
      uint64_t v = 0;
      // Starting at the highest byte and shifting up reads the value as little-endian on any host
      // and at any alignment: 01 02 00 00 00 00 00 00 gives 0x0201.
      for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
      return v;
    };
    j["creation_time"] = u64(t);
    j["last_access_time"] = u64(t + 8);
    j["last_write_time"] = u64(t + 16);
  }
  json strings;
  // The destination kind decides how many strings are read from the record. STRING_NAMES is sized
  // for the custom kind.
  uint32_t count =
      item_destination_kind(r) == DEST_CUSTOM ? ITEM_CUSTOM_STRING_COUNT : ITEM_STRING_COUNT;
  for (uint32_t n = 0; n < count; ++n) strings[STRING_NAMES[n]] = latin1(item_string(r, n));
  j["strings"] = strings;
  j["options"] = option_names(flags, item_flags2(r), item_status(r));
  return j;
}

// Gives JSON null when the package has no header or the header does not resolve, so the rest of
// the package is still reported.
json header_json(const PackageView& v) {
  SetupHeader h{};
  const uint8_t* pages[PAGE_SLOTS] = {};
  if (!v.has_header || !resolve_setup_header(v.header.data(), (uint32_t)v.header.size(),
                                             BUILTIN_PAGE_DESCRIPTOR, &h, pages))
    return nullptr;
  json font = {{"height", h.font.height},
               {"width", h.font.width},
               {"escapement", h.font.escapement},
               {"orientation", h.font.orientation},
               {"weight", h.font.weight},
               {"italic", h.font.italic},
               {"underline", h.font.underline},
               {"strike_out", h.font.strike_out},
               {"char_set", h.font.char_set},
               {"out_precision", h.font.out_precision},
               {"clip_precision", h.font.clip_precision},
               {"quality", h.font.quality},
               {"pitch_and_family", h.font.pitch_and_family},
               {"face_name", latin1(h.font.face_name)}};
  json bar = json::array();
  // button_bar_controls is an offset from the start of the header, not a pointer, so it is added
  // to the header's data for each read.
  for (int32_t i = 0; i < h.button_bar_control_count; ++i)
    bar.push_back(control_json(read_control(v.header.data() + h.button_bar_controls, (uint32_t)i)));
  json slots = json::array();
  // An unset slot becomes null and is not dropped, which keeps the position in the array equal to
  // the slot number.
  for (int s = 0; s < PAGE_SLOTS; ++s)
    slots.push_back(pages[s] ? page_json(pages[s]) : json(nullptr));
  return {{"flags", h.flags},
          {"background_color_top", h.background_color_top},
          {"background_color_bottom", h.background_color_bottom},
          {"wizard_width", h.wizard_width},
          {"wizard_height", h.wizard_height},
          {"flags2", h.flags2},
          {"font", font},
          {"button_bar_color", h.button_bar_color},
          {"button_bar_height", h.button_bar_height},
          {"button_bar_control_count", h.button_bar_control_count},
          {"button_bar_controls", h.button_bar_controls},
          {"button_bar", bar},
          {"pages", slots}};
}

// A language: its table's fields and texts, and its items.
json language_json(LanguageView& l, bool with_choice) {
  ParsedLanguage p = parse_language(l);
  json lj;
  // The table and the item list have separate results, so a language with a short table still gets
  // its items listed below.
  if (!p.table_ok) {
    lj["error"] = "the message table is shorter than its fixed part";
  } else {
    // Null keeps a text that is absent apart from one that is present but empty.
    lj["product_name"] = p.table.product_name ? json(latin1(p.table.product_name)) : json(nullptr);
    lj["flags"] = p.table.flags;
    lj["flags2"] = p.table.flags2;
    json seq = json::array();
    // The sequence ends at its end marker or, without one, at the full array size. The index is
    // tested first, so the marker test stays inside the array.
    for (uint32_t i = 0;
         i < MT_PAGE_SEQUENCE_SIZE && p.table.page_sequence[i] != MT_PAGE_SEQUENCE_END; ++i)
      seq.push_back(p.table.page_sequence[i]);
    lj["page_sequence"] = seq;
    lj["default_folder"] =
        p.table.default_folder ? json(latin1(p.table.default_folder)) : json(nullptr);
    json groups = json::array();
    for (const auto& g : group_texts(p.table)) {
      json texts = json::array();
      // Passing the size keeps zero bytes inside a text, where the one-argument latin1 would stop
      // at the first.
      for (const std::string& t : g) texts.push_back(latin1(t.data(), t.size()));
      groups.push_back(texts);
    }
    lj["groups"] = groups;
  }
  // These three fields are filled from the language choice chunk, so they are left out when the
  // package has no valid one.
  if (with_choice) {
    lj["language_id"] = l.language_id;
    lj["code_page"] = l.code_page;
    lj["language_name"] = latin1(l.language_name.data(), l.language_name.size());
  }
  json items = json::array();
  // A language without an item list is no error: it gets an empty items array and no items_error.
  if (l.has_items && !p.items_ok) lj["items_error"] = "the item list is malformed";
  if (p.items_ok) {
    ItemRecord r = item_list_first(p.items.data());
    // The record steps along with i. After the last item r has moved one record further, but the
    // count ends the loop before it is read. r points into p.items, so p has to outlive this walk.
    for (uint32_t i = 0; i < item_list_count(p.items.data()); ++i, r = next_record(r))
      items.push_back(item_json(r));
  }
  lj["items"] = items;
  return lj;
}

// Null stands for an unknown method; entries_json then prints the number itself.
const char* method_name(uint8_t method) {
  switch (method) {
    case METHOD_ZLIB:
      return "zlib";
    case METHOD_BZIP2:
      return "bzip2";
    case METHOD_LZMA:
      return "lzma";
  }
  return nullptr;
}

// The stored entries the item lists name, in data-area order: method,
// filter, dictionary, and whether they are solid blocks.
json entries_json(PackageView& v) {
  struct Use {
    bool solid = false;
    uint32_t items = 0;
  };
  // Items that name the same offset and packed size share one entry, within a block or across
  // languages. Three block items at offset 256 with packed size 5000 give one entry with items 3
  // and solid true. The map's key order also sorts the output by offset.
  std::map<std::pair<uint32_t, uint32_t>, Use> uses;
  for (LanguageView& l : v.languages) {
    ParsedLanguage p = parse_language(l);
    if (!p.items_ok) continue;
    ItemRecord r = item_list_first(p.items.data());
    for (uint32_t i = 0; i < item_list_count(p.items.data()); ++i, r = next_record(r)) {
      // Folders, items flagged as lying in the source folder and items of packed size 0 are passed
      // over, as they would add rows that match no stored data.
      if ((item_flags(r) & (ITEM_FOLDER | ITEM_IN_SOURCE_FOLDER)) || item_packed_size(r) == 0)
        continue;
      Use& u = uses[{item_data_offset(r), item_packed_size(r)}];
      // One item with the block flag is enough to mark the shared entry as solid, whichever item
      // came first.
      u.solid |= (item_flags(r) & ITEM_IN_BLOCK) != 0;
      u.items++;
    }
  }
  json entries = json::array();
  for (const auto& [where, use] : uses) {
    uint8_t method = 0, filters = 0;
    uint32_t dictionary = 0;
    json e = {{"offset", where.first}, {"packed_size", where.second}};
    if (!v.entry_method(where.first, where.second, &method, &filters, &dictionary)) {
      e["error"] = "it lies outside the data area";
    } else {
      const char* name = method_name(method);
      e["method"] = name ? json(name) : json(method);
      json f = json::array();
      if (filters & LZMA_X86_FILTER) f.push_back("x86");
      // Filter bits without a name are kept together as one number after "x86", so an unfamiliar
      // bit still shows in the report.
      if (filters & ~LZMA_X86_FILTER) f.push_back(filters & ~LZMA_X86_FILTER);
      e["filters"] = f;
      if (method == METHOD_LZMA) e["dictionary"] = dictionary;
    }
    e["solid"] = use.solid;
    e["items"] = use.items;
    entries.push_back(e);
  }
  return entries;
}

}  // namespace

// An absent signature gives null. digest_matches has three states: true, false, and null when no
// digest was checked, so that case cannot be read as a mismatch.
json signature_json(const SignatureView& s) {
  if (!s.present) return nullptr;
  return {{"offset", s.offset},
          {"length", s.length},
          {"signer", s.signer},
          {"digest", s.digest_algorithm},
          {"digest_matches", s.digest_checked ? json(s.digest_matches) : json()}};
}

json package_json(PackageView& v) {
  json chunks = json::array();
  for (const ChunkView& c : v.chunks)
    chunks.push_back(
        {{"type", c.type}, {"flags", c.flags}, {"body_size", c.body_size}, {"offset", c.offset}});
  json languages = json::array();
  for (LanguageView& l : v.languages) languages.push_back(language_json(l, v.has_language_choice));
  json volumes = json::array();
  for (size_t k = 0; k < v.volumes.size(); ++k) {
    const VolumeView& vol = v.volumes[k];
    // Volumes and listed digests are paired by position. A volume beyond the end of the list gets
    // null, and both digests are printed without a verdict.
    json listed = k < v.volume_digests.size() ? json(hex_bytes(v.volume_digests[k])) : json();
    volumes.push_back({{"name", host::file_name_of(vol.path)},
                       {"length", vol.data.size()},
                       {"sha256", hex_bytes(vol.sha256)},
                       {"listed_sha256", listed}});
  }
  json out = {{"chunks", chunks},           {"header", header_json(v)},
              {"data_start", v.data_start}, {"data_length", v.data_length},
              {"volumes", volumes},         {"entries", entries_json(v)},
              {"languages", languages}};
  out["scope"] = v.install_scope & SCOPE_PER_USER ? "user" : "machine";
  out["shortcuts_for"] = v.install_scope & SCOPE_COMMON_SHORTCUTS ? "all-users" : "user";
  if (v.has_product_entry) {
    // The order here has to follow the order of the texts in the product entry chunk, since
    // read_product_entry stores them by the same index.
    const char* names[ENTRY_FIELD_COUNT] = {"version", "publisher", "icon",
                                            "url",     "help_url",  "product_code"};
    json entry = json::object();
    for (uint32_t n = 0; n < ENTRY_FIELD_COUNT; ++n)
      entry[names[n]] = latin1(v.product_entry[n].data(), v.product_entry[n].size());
    out["product_entry"] = entry;
  }
  out["signature"] = signature_json(v.signature);
  // A missing member means the package has no uninstaller, while null means it has one without a
  // signature.
  if (v.has_uninstaller) out["uninstaller_signature"] = signature_json(v.uninstaller_signature);
  if (!v.architecture.empty()) {
    json texts = json::array();
    for (const std::string& t : v.needs_64bit_texts) texts.push_back(latin1(t.data(), t.size()));
    out["architecture"] = {{"name", v.architecture}, {"needs_64bit_texts", texts}};
  }
  if (v.has_language_choice)
    out["language_choice"] = {
        {"dialog", (v.language_choice_flags & LANGUAGE_DIALOG) != 0},
        {"match_user_language", (v.language_choice_flags & LANGUAGE_MATCH_USER) != 0}};
  if (!v.problems.empty()) out["problems"] = v.problems;
  return out;
}

}  // namespace orvex::build
