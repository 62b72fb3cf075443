// inspect, verify and extract over a PackageView. The records are decoded
// with the engine's own readers (compiled natively).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/item_list.h"
#include "inspect/package_view.h"
#include "orvex/format.h"
#include "orvex/items.h"
#include "orvex/message_table_format.h"
#include "orvex/pages.h"
#include "orvex/setup_header_format.h"
#include "package/header_records.h"
#include "package/message_table.h"
#include "package/stream_decode.h"
#include "project/project.h"
#include "texts/messages.h"

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace orvex::build {

namespace {

// Package bytes as a JSON string: bytes above 127 become \u00XX.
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
std::string latin1(const char* s) { return s ? latin1(s, std::strlen(s)) : std::string(); }

std::string hex(uint32_t v, int digits = 4) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%0*X", digits, v);
  return b;
}

const char* chunk_name(uint16_t type) {
  switch (type) {
    case CHUNK_SETUP_HEADER: return "setup header";
    case CHUNK_PAGE_PICTURES: return "page pictures";
    case CHUNK_BACKGROUND_PICTURE: return "background picture";
    case CHUNK_BACKGROUND_TEXT: return "background text";
    case CHUNK_ITEM_LIST: return "item list";
    case CHUNK_SINGLE_PAGE: return "single page";
    case CHUNK_BACKGROUND_TEXT_STYLE: return "background text style";
    case CHUNK_MESSAGE_TABLE: return "message table";
    case CHUNK_UNINSTALLER: return "uninstaller";
    case CHUNK_SCREEN_SIZES: return "screen sizes";
    case CHUNK_UNINSTALL_REGISTRY: return "uninstall registry";
    case CHUNK_END: return "end";
  }
  return "unknown";
}

const std::pair<uint32_t, const char*> ITEM_FLAG_NAMES[] = {
    {ITEM_CHECK_IN_USE, "ITEM_CHECK_IN_USE"},   {ITEM_HAS_VERSION, "ITEM_HAS_VERSION"},
    {ITEM_HAS_LANGUAGE, "ITEM_HAS_LANGUAGE"},   {ITEM_HAS_TIMES, "ITEM_HAS_TIMES"},
    {ITEM_KEEP_EXISTING, "ITEM_KEEP_EXISTING"}, {ITEM_NOT_LOGGED, "ITEM_NOT_LOGGED"},
    {ITEM_IN_SOURCE_FOLDER, "ITEM_IN_SOURCE_FOLDER"}, {ITEM_FOLDER, "ITEM_FOLDER"},
    {ITEM_SHARED, "ITEM_SHARED"},               {ITEM_SCREEN_SAVER, "ITEM_SCREEN_SAVER"},
    {ITEM_REGISTER, "ITEM_REGISTER"},           {OS_WIN95, "OS_WIN95"},
    {OS_WIN98, "OS_WIN98"},                     {OS_WINME, "OS_WINME"},
    {OS_NT4, "OS_NT4"},                         {OS_WIN2000, "OS_WIN2000"},
    {OS_WINXP, "OS_WINXP"},                     {OS_VISTA, "OS_VISTA"},
    {ITEM_DOCUMENT, "ITEM_DOCUMENT"},           {ITEM_WAIT, "ITEM_WAIT"},
    {ITEM_AFTER_RESTART, "ITEM_AFTER_RESTART"},
};

const char* const STRING_NAMES[] = {"relative_path",     "menu_folders",          "menu_shortcut_name",
                                    "menu_arguments",    "menu_icon_file",        "desktop_shortcut_name",
                                    "desktop_arguments", "desktop_icon_file",     "run_parameters",
                                    "custom_folder"};

const char* dest_name(uint32_t k) {
  switch (k) {
    case DEST_INSTALL_DIR: return "DEST_INSTALL_DIR";
    case DEST_WINDOWS: return "DEST_WINDOWS";
    case DEST_SHARED: return "DEST_SHARED";
    case DEST_FONTS: return "DEST_FONTS";
    case DEST_DESKTOP: return "DEST_DESKTOP";
    case DEST_CUSTOM: return "DEST_CUSTOM";
    case DEST_DOCUMENTS: return "DEST_DOCUMENTS";
    case DEST_APPDATA: return "DEST_APPDATA";
  }
  return "other";
}

json option_names(uint32_t flags, uint32_t flags2, uint16_t status) {
  json a = json::array();
  if (status & ITEM_UNINSTALLER) a.push_back("ITEM_UNINSTALLER");
  for (auto& [bit, name] : ITEM_FLAG_NAMES)
    if (flags & bit) a.push_back(name);
  uint32_t stage = (flags & ITEM_STAGE_MASK) >> 24;
  if (stage) a.push_back("STAGE_" + std::to_string(stage));
  if (flags2 & ITEM2_READ_ONLY) a.push_back("ITEM2_READ_ONLY");
  if (flags2 & ITEM2_REG_FILE) a.push_back("ITEM2_REG_FILE");
  if (flags2 & ITEM2_TYPE_LIBRARY) a.push_back("ITEM2_TYPE_LIBRARY");
  return a;
}

json control_json(const ControlDescriptor& c) {
  return {{"kind", c.kind},       {"id", c.id},       {"style", c.style},  {"ex_style", c.ex_style},
          {"options", c.options}, {"left", c.left},   {"top", c.top},      {"right", c.right},
          {"bottom", c.bottom}};
}

json page_json(const uint8_t* d) {
  PageDescriptor p = read_page_descriptor(d);
  json controls = json::array(), banner = json::array();
  const uint8_t* list = page_controls(d);
  for (uint32_t i = 0; list && i < p.control_count; ++i) controls.push_back(control_json(read_control(list, i)));
  list = banner_controls(d);
  for (uint32_t i = 0; list && i < p.banner_control_count; ++i) banner.push_back(control_json(read_control(list, i)));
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

// The groups of a resolved table, each as its list of texts.
std::vector<std::vector<std::string>> group_texts(const MessageTable& t) {
  std::vector<std::vector<std::string>> groups(MT_GROUP_COUNT);
  for (uint32_t g = 0; g < MT_GROUP_COUNT; ++g) {
    if (!t.groups[g]) continue;
    uint16_t count = (uint16_t)(t.groups[g][0] | (t.groups[g][1] << 8));
    for (uint16_t i = 0; i < count; ++i) groups[g].push_back(table_message(&t, g, i));
  }
  return groups;
}

struct ParsedLanguage {
  MessageTable table{};
  bool table_ok = false;
  writer::Bytes items;  // prepared copy
  bool items_ok = false;
};

ParsedLanguage parse_language(LanguageView& l) {
  ParsedLanguage p;
  p.table_ok = resolve_table_texts(l.table.data(), (uint32_t)l.table.size(), &p.table);
  if (p.table_ok) resolve_table_groups(&p.table);
  if (l.has_items) {
    p.items = l.items;
    p.items_ok = p.items.size() >= 4 && prepare_item_list(p.items.data(), (uint32_t)p.items.size());
  }
  return p;
}

json item_json(const uint8_t* r) {
  uint32_t flags = item_flags(r);
  json j = {{"record_size", item_record_size(r)},
            {"status", item_status(r)},
            {"icon_index", item_icon_index(r)},
            {"flags", flags},
            {"flags2", item_flags2(r)},
            {"destination_kind", item_destination_kind(r)},
            {"checksum", item_checksum(r)},
            {"file_size", item_file_size(r)},
            {"data_offset", item_data_offset(r)},
            {"packed_size", item_packed_size(r)}};
  if (flags & (ITEM_HAS_VERSION | ITEM_HAS_LANGUAGE)) {
    j["version_ms"] = item_version_ms(r);
    j["version_ls"] = item_version_ls(r);
    j["language_id"] = item_language_id(r);
  }
  if (const uint8_t* t = item_times(r)) {
    auto u64 = [](const uint8_t* p) {
      uint64_t v = 0;
      for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
      return v;
    };
    j["creation_time"] = u64(t);
    j["last_access_time"] = u64(t + 8);
    j["last_write_time"] = u64(t + 16);
  }
  json strings;
  uint32_t count = item_destination_kind(r) == DEST_CUSTOM ? ITEM_CUSTOM_STRING_COUNT : ITEM_STRING_COUNT;
  for (uint32_t n = 0; n < count; ++n) strings[STRING_NAMES[n]] = latin1(item_string(r, n));
  j["strings"] = strings;
  j["options"] = option_names(flags, item_flags2(r), item_status(r));
  return j;
}

json header_json(const PackageView& v) {
  SetupHeader h{};
  const uint8_t* pages[PAGE_SLOTS] = {};
  if (!v.has_header || !resolve_setup_header(v.header.data(), (uint32_t)v.header.size(),
                                             BUILTIN_PAGE_DESCRIPTOR, &h, pages))
    return nullptr;
  json font = {{"height", h.font.height},       {"width", h.font.width},
               {"escapement", h.font.escapement}, {"orientation", h.font.orientation},
               {"weight", h.font.weight},       {"italic", h.font.italic},
               {"underline", h.font.underline}, {"strike_out", h.font.strike_out},
               {"char_set", h.font.char_set},   {"out_precision", h.font.out_precision},
               {"clip_precision", h.font.clip_precision}, {"quality", h.font.quality},
               {"pitch_and_family", h.font.pitch_and_family}, {"face_name", latin1(h.font.face_name)}};
  json bar = json::array();
  for (int32_t i = 0; i < h.button_bar_control_count; ++i)
    bar.push_back(control_json(read_control(v.header.data() + h.button_bar_controls, (uint32_t)i)));
  json slots = json::array();
  for (int s = 0; s < PAGE_SLOTS; ++s) slots.push_back(pages[s] ? page_json(pages[s]) : json(nullptr));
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

void print_problems(const PackageView& v) {
  for (const std::string& p : v.problems) std::fprintf(stderr, "orvex-build: %s: %s\n", v.path.c_str(), p.c_str());
}

// Decodes one stored entry of the data area into memory.
bool decode_entry(const PackageView& v, uint32_t offset, uint32_t packed, uint32_t size,
                  writer::Bytes* out, std::string* error) {
  if (packed == 0) {
    *error = "its packed size is 0";
    return false;
  }
  writer::Bytes raw(packed);
  if (!v.read_data(offset, raw.data(), packed)) {
    *error = "it lies outside the data area (offset " + std::to_string(offset) + ", " +
             std::to_string(packed) + " bytes; the parts present hold " +
             std::to_string(v.data_total()) + ")";
    return false;
  }
  out->assign((size_t)size + 1, 0);
  struct Src {
    const uint8_t* p;
    uint32_t left;
  } src{raw.data() + 1, packed - 1};
  StreamSource s{[](void* c, uint8_t* b, uint32_t n) {
                   Src* m = static_cast<Src*>(c);
                   if (n > m->left) return 1;
                   std::memcpy(b, m->p, n);
                   m->p += n;
                   m->left -= n;
                   return 0;
                 },
                 &src};
  uint32_t produced = 0, detail = 0;
  if (packed == 1) {
    out->clear();
    return true;
  }
  int rc = decode_stream_to_memory(raw[0], &s, packed - 1, out->data(), size + 1, &produced, &detail);
  out->resize(produced);
  if (rc != STREAM_OK) {
    char d[16];
    std::snprintf(d, sizeof d, "%04X", detail);
    *error = "its data does not decode (method " + std::to_string(raw[0]) + ", stream result " +
             std::to_string(rc) + ", detail " + d + ")";
    return false;
  }
  return true;
}

}  // namespace

nlohmann::ordered_json package_json(PackageView& v) {
  json chunks = json::array();
  for (const ChunkView& c : v.chunks)
    chunks.push_back({{"type", c.type}, {"flags", c.flags}, {"body_size", c.body_size}, {"offset", c.offset}});
  json languages = json::array();
  for (LanguageView& l : v.languages) {
    ParsedLanguage p = parse_language(l);
    json lj;
    if (!p.table_ok) {
      lj["error"] = "the message table is shorter than its fixed part";
    } else {
      lj["product_name"] = p.table.product_name ? json(latin1(p.table.product_name)) : json(nullptr);
      lj["flags"] = p.table.flags;
      lj["flags2"] = p.table.flags2;
      json seq = json::array();
      for (uint32_t i = 0; i < MT_PAGE_SEQUENCE_SIZE && p.table.page_sequence[i] != MT_PAGE_SEQUENCE_END; ++i)
        seq.push_back(p.table.page_sequence[i]);
      lj["page_sequence"] = seq;
      lj["default_folder"] = p.table.default_folder ? json(latin1(p.table.default_folder)) : json(nullptr);
      json groups = json::array();
      for (const auto& g : group_texts(p.table)) {
        json texts = json::array();
        for (const std::string& t : g) texts.push_back(latin1(t.data(), t.size()));
        groups.push_back(texts);
      }
      lj["groups"] = groups;
    }
    json items = json::array();
    if (l.has_items && !p.items_ok) lj["items_error"] = "the item list is malformed";
    if (p.items_ok) {
      ItemRecord r = item_list_first(p.items.data());
      for (uint32_t i = 0; i < item_list_count(p.items.data()); ++i, r = next_record(r)) items.push_back(item_json(r));
    }
    lj["items"] = items;
    languages.push_back(lj);
  }
  json volumes = json::array();
  for (const VolumeView& vol : v.volumes)
    volumes.push_back({{"name", fs::path(vol.path).filename().string()}, {"length", vol.data.size()}});
  json out = {{"chunks", chunks},         {"header", header_json(v)}, {"data_start", v.data_start},
              {"data_length", v.data_length}, {"volumes", volumes},   {"languages", languages}};
  if (!v.problems.empty()) out["problems"] = v.problems;
  return out;
}

int inspect_command(const std::string& path, bool as_json) {
  PackageView v;
  std::string error;
  if (!open_package(path, &v, &error)) {
    std::fprintf(stderr, "orvex-build: %s\n", error.c_str());
    return 1;
  }
  json all = package_json(v);
  const json& header = all["header"];
  const json& languages = all["languages"];
  if (as_json) {
    std::printf("%s\n", all.dump(2, ' ', true).c_str());
    return v.problems.empty() ? 0 : 1;
  }

  std::printf("%s: package at offset %llu\n\nChunks:\n", path.c_str(), (unsigned long long)v.magic_offset);
  for (const ChunkView& c : v.chunks)
    std::printf("  %s  %-22s flags %u  %10u bytes at %llu%s\n", hex(c.type).c_str(), chunk_name(c.type),
                c.flags, c.body_size, (unsigned long long)c.offset,
                c.error.empty() ? "" : ("  (" + c.error + ")").c_str());
  std::printf("\nData area: part 0 of %u bytes at %llu", v.data_length, (unsigned long long)v.data_start);
  for (const VolumeView& vol : v.volumes)
    std::printf(", %s of %zu bytes", fs::path(vol.path).filename().string().c_str(), vol.data.size());
  std::printf("\n");
  if (!header.is_null()) {
    std::printf("\nWizard: %d x %d, font \"%s\" %d, button bar %d px, flags %s, flags2 %s\nPages:",
                header["wizard_width"].get<int>(), header["wizard_height"].get<int>(),
                header["font"]["face_name"].get<std::string>().c_str(), header["font"]["height"].get<int>(),
                header["button_bar_height"].get<int>(), hex(header["flags"].get<uint32_t>(), 8).c_str(),
                hex(header["flags2"].get<uint32_t>(), 2).c_str());
    for (int s = 0; s < PAGE_SLOTS; ++s) {
      const json& p = header["pages"][s];
      if (p.is_null()) continue;
      std::printf("\n  %2d %-13s %2zu controls", s, page_name(s), p["controls"].size());
      if (p["banner_height"].get<int>() > 0)
        std::printf(", banner %d px (%zu controls)", p["banner_height"].get<int>(), p["banner_controls"].size());
      if (p["panel_width"].get<int>() > 0) std::printf(", side panel %d px", p["panel_width"].get<int>());
    }
    std::printf("\n");
  } else if (v.has_header) {
    std::printf("\nThe settings header is malformed.\n");
  }
  for (size_t li = 0; li < languages.size(); ++li) {
    const json& l = languages[li];
    std::printf("\nLanguage %zu: %s\n", li, l.contains("product_name") && l["product_name"].is_string()
                                               ? l["product_name"].get<std::string>().c_str() : "(no product name)");
    if (l.contains("page_sequence")) {
      std::printf("  pages:");
      for (int k : l["page_sequence"]) std::printf(" %s", page_name(k));
      std::printf("\n  flags %s, flags2 %s\n", hex(l["flags"].get<uint32_t>()).c_str(),
                  hex(l["flags2"].get<uint32_t>(), 8).c_str());
      for (size_t g = 0; g < l["groups"].size(); ++g)
        for (size_t m = 0; m < l["groups"][g].size(); ++m) {
          std::string t = l["groups"][g][m].get<std::string>();
          if (t.empty()) continue;
          for (char& c : t)
            if (c == '\r' || c == '\n') c = ' ';
          const auto& roles = g < (size_t)TEXT_GROUPS ? group_roles((int)g) : std::vector<MessageRole>{};
          std::printf("  %s.%s: %s\n", group_name((int)g), m < roles.size() ? roles[m].name : std::to_string(m).c_str(),
                      t.substr(0, 100).c_str());
        }
    }
    std::printf("  %zu items:\n", l["items"].size());
    for (const json& it : l["items"]) {
      std::string opts;
      for (const json& o : it["options"]) {
        std::string n = o.get<std::string>();
        if (n.rfind("OS_", 0) == 0) continue;
        opts += " " + n;
      }
      std::printf("    %-40s %10u bytes  %-16s at %u%s\n", it["strings"]["relative_path"].get<std::string>().c_str(),
                  it["file_size"].get<uint32_t>(), dest_name(it["destination_kind"].get<uint32_t>()),
                  it["data_offset"].get<uint32_t>(), opts.c_str());
    }
  }
  print_problems(v);
  return v.problems.empty() ? 0 : 1;
}

int verify_command(const std::string& path, bool quiet) {
  PackageView v;
  std::string error;
  if (!open_package(path, &v, &error)) {
    std::fprintf(stderr, "orvex-build: %s\n", error.c_str());
    return 1;
  }
  std::vector<std::string> failures = v.problems;
  SetupHeader h{};
  const uint8_t* pages[PAGE_SLOTS] = {};
  if (!v.has_header) failures.push_back("the package has no settings header");
  else if (!resolve_setup_header(v.header.data(), (uint32_t)v.header.size(), BUILTIN_PAGE_DESCRIPTOR, &h, pages))
    failures.push_back("the settings header is malformed");
  if (v.languages.empty()) failures.push_back("the package has no message table");
  if (v.data_start + v.data_length > v.file.size()) failures.push_back("the setup file is cut off");
  std::map<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>, bool> checked;
  uint64_t entries = 0, bytes = 0, records = 0;
  for (size_t li = 0; li < v.languages.size(); ++li) {
    ParsedLanguage p = parse_language(v.languages[li]);
    std::string lang = "language " + std::to_string(li);
    if (!p.table_ok) failures.push_back(lang + ": the message table is malformed");
    if (p.table_ok && p.table.page_sequence) {
      for (uint32_t i = 0; i < MT_PAGE_SEQUENCE_SIZE && p.table.page_sequence[i] != MT_PAGE_SEQUENCE_END; ++i) {
        uint8_t k = p.table.page_sequence[i];
        if (k >= PAGE_SLOTS || !pages[k]) failures.push_back(lang + ": the page sequence names page " + std::to_string(k) + ", which has no layout");
      }
    }
    if (!v.languages[li].has_items) continue;
    if (!p.items_ok) {
      failures.push_back(lang + ": the item list is malformed");
      continue;
    }
    ItemRecord r = item_list_first(p.items.data());
    for (uint32_t i = 0; i < item_list_count(p.items.data()); ++i, r = next_record(r)) {
      ++records;
      uint32_t flags = item_flags(r);
      if (flags & (ITEM_FOLDER | ITEM_IN_SOURCE_FOLDER)) continue;
      bool uninstaller = item_status(r) & ITEM_UNINSTALLER;
      auto key = std::make_tuple(item_data_offset(r), item_packed_size(r), item_file_size(r),
                                 uninstaller ? 0u : item_checksum(r));
      if (checked.count(key)) {
        if (!checked[key])
          failures.push_back(lang + ": " + item_string(r, 0) + ": shares a damaged entry");
        continue;
      }
      writer::Bytes data;
      std::string why;
      bool ok = decode_entry(v, item_data_offset(r), item_packed_size(r), item_file_size(r), &data, &why);
      if (ok && data.size() != item_file_size(r)) {
        why = "it decodes to " + std::to_string(data.size()) + " bytes, the record says " +
              std::to_string(item_file_size(r));
        ok = false;
      }
      if (ok && !uninstaller && writer::content_checksum(data.data(), data.size()) != item_checksum(r)) {
        why = "its checksum differs from the record's";
        ok = false;
      }
      checked[key] = ok;
      if (!ok) failures.push_back(lang + ": " + latin1(item_string(r, 0)) + ": " + why);
      ++entries;
      bytes += data.size();
    }
  }
  for (const std::string& f : failures) std::fprintf(stderr, "orvex-build: %s: %s\n", path.c_str(), f.c_str());
  if (!failures.empty()) {
    std::fprintf(stderr, "orvex-build: %s: verification failed (%zu problems)\n", path.c_str(), failures.size());
    return 1;
  }
  if (!quiet)
    std::printf("%s: OK: %zu languages, %llu records, %llu entries decoded (%llu bytes) across %zu part%s\n",
                path.c_str(), v.languages.size(), (unsigned long long)records, (unsigned long long)entries,
                (unsigned long long)bytes, v.volumes.size() + 1, v.volumes.empty() ? "" : "s");
  return 0;
}

namespace {

// One path component from the package: never "", ".", ".." or anything that
// could name another place.
bool safe_component(const std::string& c) {
  if (c.empty() || c == "." || c == "..") return false;
  for (unsigned char ch : c)
    if (ch < 32 || ch == ':' || ch == '/' || ch == '\\') return false;
  return true;
}

bool split_safe(const std::string& path, std::vector<std::string>* parts) {
  parts->clear();
  std::string cur;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      parts->push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts->push_back(cur);
  for (const std::string& p : *parts)
    if (!safe_component(p)) return false;
  return true;
}

// Creates the folders below dir one by one, refusing symbolic links, so
// that nothing is written outside dir.
bool make_folders(const std::string& dir, const std::vector<std::string>& parts, size_t count,
                  std::string* at, std::string* error) {
  std::string p = dir;
  for (size_t i = 0; i < count; ++i) {
    p += "/" + parts[i];
    struct stat st;
    if (lstat(p.c_str(), &st) == 0) {
      if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) {
        *error = p + " exists and is not a folder";
        return false;
      }
      continue;
    }
    if (mkdir(p.c_str(), 0777) != 0) {
      *error = "cannot create " + p + ": " + std::strerror(errno);
      return false;
    }
  }
  *at = p;
  return true;
}

bool write_new_file(const std::string& path, const writer::Bytes& a, const writer::Bytes& b,
                    std::string* error) {
  std::string temp = path + ".orvex-partial";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    *error = "cannot create " + temp + ": " + std::strerror(errno);
    return false;
  }
  bool ok = true;
  for (const writer::Bytes* part : {&a, &b}) {
    size_t done = 0;
    while (ok && done < part->size()) {
      ssize_t n = ::write(fd, part->data() + done, part->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok = false;
      else done += (size_t)n;
    }
  }
  if (::close(fd) != 0) ok = false;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

std::string kind_folder(uint32_t kind, const std::string& custom) {
  switch (kind) {
    case DEST_INSTALL_DIR: return "";
    case DEST_WINDOWS: return "#Windows#";
    case DEST_SHARED: return "#System#";
    case DEST_FONTS: return "#Fonts#";
    case DEST_DESKTOP: return "#Desktop#";
    case DEST_DOCUMENTS: return "#MyDocuments#";
    case DEST_APPDATA: return "#AppData#";
    case DEST_CUSTOM: {
      // The custom folder is a Windows path: keep it as one flat name.
      std::string s = "#Custom#_";
      for (char c : custom) s += (c == '\\' || c == '/' || c == ':' || (unsigned char)c < 32) ? '_' : c;
      return s == "#Custom#_" ? "#Custom#" : s;
    }
  }
  return "";
}

}  // namespace

int extract_command(const std::string& path, const std::string& dir, const std::string& language,
                    bool quiet) {
  PackageView v;
  std::string error;
  if (!open_package(path, &v, &error)) {
    std::fprintf(stderr, "orvex-build: %s\n", error.c_str());
    return 1;
  }
  if (v.languages.empty()) {
    std::fprintf(stderr, "orvex-build: %s: the package has no language\n", path.c_str());
    return 1;
  }
  size_t li = 0;
  if (!language.empty()) {
    char* end = nullptr;
    unsigned long n = std::strtoul(language.c_str(), &end, 10);
    if (!end || *end || n >= v.languages.size()) {
      std::fprintf(stderr, "orvex-build: --language takes a language number from 0 to %zu\n", v.languages.size() - 1);
      return 2;
    }
    li = n;
  }
  ParsedLanguage p = parse_language(v.languages[li]);
  if (!p.items_ok) {
    std::fprintf(stderr, "orvex-build: %s: the item list of language %zu is %s\n", path.c_str(), li,
                 v.languages[li].has_items ? "malformed" : "missing");
    return 1;
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(stderr, "orvex-build: cannot create the folder %s\n", dir.c_str());
    return 1;
  }
  int failures = 0;
  uint64_t written = 0;
  ItemRecord r = item_list_first(p.items.data());
  for (uint32_t i = 0; i < item_list_count(p.items.data()); ++i, r = next_record(r)) {
    uint32_t flags = item_flags(r);
    std::string rel = item_string(r, 0);
    std::string shown = latin1(rel.c_str());
    if (flags & ITEM_IN_SOURCE_FOLDER) continue;
    bool is_folder = flags & ITEM_FOLDER;
    while (is_folder && !rel.empty() && (rel.back() == '\\' || rel.back() == '/')) rel.pop_back();
    std::vector<std::string> parts;
    std::string kind = kind_folder(item_destination_kind(r), item_destination_kind(r) == DEST_CUSTOM ? item_string(r, 9) : "");
    if (!split_safe(rel, &parts)) {
      std::fprintf(stderr, "orvex-build: %s: refusing the unsafe name \"%s\"\n", path.c_str(), shown.c_str());
      ++failures;
      continue;
    }
    if (!destination_keeps_folders(item_destination_kind(r))) parts = {parts.back()};
    if (!kind.empty()) parts.insert(parts.begin(), kind);
    std::string folder, why;
    if (!make_folders(dir, parts, is_folder ? parts.size() : parts.size() - 1, &folder, &why)) {
      std::fprintf(stderr, "orvex-build: %s\n", why.c_str());
      ++failures;
      continue;
    }
    if (is_folder) continue;
    std::string target = folder + "/" + parts.back();
    struct stat st;
    if (lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      std::fprintf(stderr, "orvex-build: %s exists and is not a file\n", target.c_str());
      ++failures;
      continue;
    }
    bool uninstaller = item_status(r) & ITEM_UNINSTALLER;
    writer::Bytes data;
    if (!decode_entry(v, item_data_offset(r), item_packed_size(r), item_file_size(r), &data, &why)) {
      std::fprintf(stderr, "orvex-build: %s: %s\n", shown.c_str(), why.c_str());
      ++failures;
      continue;
    }
    if (!uninstaller && (data.size() != item_file_size(r) ||
                         writer::content_checksum(data.data(), data.size()) != item_checksum(r))) {
      std::fprintf(stderr, "orvex-build: %s: its size or checksum differs from the record's; not written\n", shown.c_str());
      ++failures;
      continue;
    }
    static const writer::Bytes none;
    const writer::Bytes& image = uninstaller ? v.uninstaller : none;
    if (!write_new_file(target, image, data, &why)) {
      std::fprintf(stderr, "orvex-build: %s\n", why.c_str());
      ++failures;
      continue;
    }
    written += image.size() + data.size();
    if (!quiet) std::printf("%s\n", (fs::path(target).lexically_relative(dir)).string().c_str());
  }
  if (failures) {
    std::fprintf(stderr, "orvex-build: %d items could not be extracted\n", failures);
    return 1;
  }
  return 0;
}

}  // namespace orvex::build
