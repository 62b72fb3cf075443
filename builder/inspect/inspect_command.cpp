// inspect: the package as JSON, or as a listing made from the same object.
#include <cstdio>
#include <filesystem>
#include <map>

#include "host/paths.h"
#include "inspect/commands.h"
#include "inspect/package_json.h"
#include "inspect/package_names.h"
#include "orvex/setup_header_format.h"
#include "project/project.h"
#include "texts/messages.h"

using json = nlohmann::ordered_json;

namespace orvex::build {

namespace {

// Reads the PackageView directly, not the JSON object that the later sections use. A chunk with an
// error keeps its row, with the error in brackets at the end.
void print_chunks(const PackageView& v) {
  std::printf("%s: package at offset %llu\n\nChunks:\n", v.path.c_str(),
              (unsigned long long)v.magic_offset);
  for (const ChunkView& c : v.chunks)
    std::printf("  %s  %-22s flags %u  %10u bytes at %llu%s\n", hex(c.type).c_str(),
                chunk_name(c.type), c.flags, c.body_size, (unsigned long long)c.offset,
                c.error.empty() ? "" : ("  (" + c.error + ")").c_str());
  std::printf("\nData area: part 0 of %u bytes at %llu", v.data_length,
              (unsigned long long)v.data_start);
  // Continues the line begun above; the line break comes only after the last volume.
  for (const VolumeView& vol : v.volumes)
    std::printf(", %s of %zu bytes", host::file_name_of(vol.path).c_str(), vol.data.size());
  std::printf("\n");
  if (!v.has_volume_digests) return;
  std::printf("\nVolume digests (SHA-256 of each volume file):\n");
  // Digest k belongs to volume k. The loop runs over the digests, so a volume that was not found
  // still gets a line: with 3 digests and 2 volumes, k = 2 is "missing". That test has to come
  // first, as it keeps v.volumes[k] within its range.
  for (size_t k = 0; k < v.volume_digests.size(); ++k) {
    const char* state = k >= v.volumes.size()                        ? "missing"
                        : v.volumes[k].sha256 == v.volume_digests[k] ? "matches"
                                                                     : "DIFFERS";
    // Built from the package's path, since a missing volume has no view to take a name from. File
    // numbers start at 1, so digest 0 goes with volume file 1.
    std::string name = host::file_name_of(writer::volume_file_name(v.path, (int)k + 1));
    std::printf("  %s  %s  %s\n", name.c_str(), hex_bytes(v.volume_digests[k]).c_str(), state);
  }
}

// Who signed the setup file and the uninstaller it carries.
void print_signatures(const PackageView& v) {
  // An unchecked digest prints nothing about a match, so a line without those words does not mean
  // that the digest matches.
  auto line = [](const char* what, const SignatureView& s) {
    if (!s.present) {
      std::printf("  %-12s not signed\n", what);
      return;
    }
    std::printf("  %-12s signed by %s (%s%s; certificate table of %u bytes at %u)\n", what,
                s.signer.empty() ? "(unknown)" : s.signer.c_str(),
                s.digest_algorithm.empty() ? "unreadable" : s.digest_algorithm.c_str(),
                !s.digest_checked  ? ""
                : s.digest_matches ? ", digest matches"
                                   : ", digest DIFFERS",
                s.length, s.offset);
  };
  std::printf("\nSignatures:\n");
  line("setup file", v.signature);
  // Left out when the package carries no uninstaller, as "not signed" would suggest that there is
  // one.
  if (v.has_uninstaller) line("uninstaller", v.uninstaller_signature);
}

// The header must be an object with all the keys used here: the const operator[] of the JSON
// library does not check for a missing key, and get throws on a value of another type. The caller
// tests for null first.
void print_wizard(const json& header) {
  std::printf("\nWizard: %d x %d, font \"%s\" %d, button bar %d px, flags %s, flags2 %s\nPages:",
              header["wizard_width"].get<int>(), header["wizard_height"].get<int>(),
              header["font"]["face_name"].get<std::string>().c_str(),
              header["font"]["height"].get<int>(), header["button_bar_height"].get<int>(),
              hex(header["flags"].get<uint32_t>(), 8).c_str(),
              hex(header["flags2"].get<uint32_t>(), 2).c_str());
  for (int s = 0; s < PAGE_SLOTS; ++s) {
    const json& p = header["pages"][s];
    // Unused slots are null but keep their place in the array, so the printed numbers are slot
    // numbers and may have gaps.
    if (p.is_null()) continue;
    std::printf("\n  %2d %-13s %2zu controls", s, page_name(s), p["controls"].size());
    if (p["banner_height"].get<int>() > 0)
      std::printf(", banner %d px (%zu controls)", p["banner_height"].get<int>(),
                  p["banner_controls"].size());
    if (p["panel_width"].get<int>() > 0)
      std::printf(", side panel %d px", p["panel_width"].get<int>());
  }
  std::printf("\n");
}

// The texts that are not empty, one line each, by group and role.
void print_texts(const json& groups) {
  // The position in the outer array is the group and the one in the inner array is the role, so
  // the empty texts skipped below do not shift the numbers.
  for (size_t g = 0; g < groups.size(); ++g)
    for (size_t m = 0; m < groups[g].size(); ++m) {
      std::string t = groups[g][m].get<std::string>();
      if (t.empty()) continue;
      // Each text has to stay on one line; a CR LF pair becomes two spaces.
      for (char& c : t)
        if (c == '\r' || c == '\n') c = ' ';
      // A group beyond the known ones gets an empty role list, and its texts are then labelled by
      // number: the text at m = 3 ends in ".3" in place of a role name.
      const auto& roles =
          g < (size_t)TEXT_GROUPS ? group_roles((int)g) : std::vector<MessageRole>{};
      std::printf("  %s.%s: %s\n", group_name((int)g),
                  m < roles.size() ? roles[m].name : std::to_string(m).c_str(),
                  t.substr(0, 100).c_str());
    }
}

// The stored entries by method, and each solid block.
void print_entries(const json& entries) {
  // A std::map, so the methods are listed in the order of their names, not of their first entry.
  std::map<std::string, size_t> methods;
  size_t blocks = 0;
  for (const json& e : entries) {
    // The method may be absent, a name or a bare number; 7 is counted as "method 7". Entries with
    // a filter are counted apart from unfiltered ones of the same method.
    std::string m = !e.contains("method")     ? "unreadable"
                    : e["method"].is_string() ? e["method"].get<std::string>()
                                              : "method " + e["method"].dump();
    if (!e["filters"].empty()) m += " (x86)";
    methods[m]++;
    // The flag adds 1 for a solid entry and 0 for another.
    blocks += e["solid"].get<bool>();
  }
  std::printf("\nStored entries: %zu", entries.size());
  for (const auto& [m, n] : methods) std::printf(", %zu %s", n, m.c_str());
  std::printf("\n");
  if (!blocks) return;
  std::printf("Solid blocks: %zu\n", blocks);
  // An entry may lack its method or dictionary, hence the defaults "?" and 0. dump() serves both
  // kinds of method, a number as it is and a name in its JSON quotes.
  for (const json& e : entries)
    if (e["solid"].get<bool>())
      std::printf("  at %10u  %10u bytes  %-5s %-5s dictionary %8u  %u items\n",
                  e["offset"].get<uint32_t>(), e["packed_size"].get<uint32_t>(),
                  e.value("method", json("?")).dump().c_str(), e["filters"].empty() ? "" : "x86",
                  e.value("dictionary", 0u), e["items"].get<uint32_t>());
}

// The items with their options; the Windows versions are left out.
void print_items(const json& items) {
  std::printf("  %zu items:\n", items.size());
  for (const json& it : items) {
    std::string opts;
    for (const json& o : it["options"]) {
      std::string n = o.get<std::string>();
      // With position 0, rfind looks only at the start, so an option with OS_ further inside its
      // name is kept.
      if (n.rfind("OS_", 0) == 0) continue;
      opts += " " + n;
    }
    std::string at = std::to_string(it["data_offset"].get<uint32_t>());
    // For an item in a solid block data_offset is where the block is stored, and block_offset the
    // item's place within its contents. Offsets 4096 and 120 print as "block 4096 + 120".
    if (it.contains("block_offset"))
      at = "block " + at + " + " + std::to_string(it["block_offset"].get<uint32_t>());
    std::printf("    %-40s %10u bytes  %-16s at %s%s\n",
                it["strings"]["relative_path"].get<std::string>().c_str(),
                it["file_size"].get<uint32_t>(), dest_name(it["destination_kind"].get<uint32_t>()),
                at.c_str(), opts.c_str());
  }
}

void print_language(size_t li, const json& l) {
  // The name is tested for its type too, since get would throw on a null.
  std::printf("\nLanguage %zu: %s\n", li,
              l.contains("product_name") && l["product_name"].is_string()
                  ? l["product_name"].get<std::string>().c_str()
                  : "(no product name)");
  // This one key stands for three: language_name and code_page are read without a test of their
  // own, so package_json must write them together.
  if (l.contains("language_id"))
    std::printf("  language %s (%s), code page %u\n", hex(l["language_id"].get<uint32_t>()).c_str(),
                l["language_name"].get<std::string>().c_str(), l["code_page"].get<unsigned>());
  // In the same way page_sequence vouches for flags, flags2 and groups.
  if (l.contains("page_sequence")) {
    std::printf("  pages:");
    for (int k : l["page_sequence"]) std::printf(" %s", page_name(k));
    std::printf("\n  flags %s, flags2 %s\n", hex(l["flags"].get<uint32_t>()).c_str(),
                hex(l["flags2"].get<uint32_t>(), 8).c_str());
    print_texts(l["groups"]);
  }
  // Not tested, so each language needs an "items" key; an empty array prints as 0 items.
  print_items(l["items"]);
}

}  // namespace

// Prints either the JSON object or the listing. A package that opens but has problems is still
// printed, and the result is then 1, as it is when the package cannot be opened.
int inspect_command(const std::string& path, bool as_json, Diagnostics& diag) {
  PackageView v;
  if (!open_package(path, &v, diag)) return 1;
  json all = package_json(v);
  if (as_json) {
    // The problems are part of the object.
    std::printf("%s\n", all.dump(2, ' ', true).c_str());
    return v.problems.empty() ? 0 : 1;
  }
  print_chunks(v);
  print_signatures(v);
  // A null header has two causes: one that is there but could not be read gets a message, and a
  // package without one gets no line.
  if (!all["header"].is_null())
    print_wizard(all["header"]);
  else if (v.has_header)
    std::printf("\nThe settings header is malformed.\n");
  // Only "user" and "all-users" are compared; another value falls to the second text of its pair.
  std::printf("\nScope: %s; shortcuts for %s\n",
              all["scope"] == "user" ? "per-user (runs without administrator rights; the entry "
                                       "and the stored folder under HKEY_CURRENT_USER)"
                                     : "the machine (runs with administrator rights)",
              all["shortcuts_for"] == "all-users" ? "all users" : "the installing user");
  // The keys of this and the next two sections are optional, and operator[] on a non-const object
  // would insert a missing one, so contains comes first. The lines keep the order in which
  // package_json added them, because the object is an ordered_json.
  if (all.contains("product_entry")) {
    std::printf("\nEntry in the list of programs:\n");
    for (const auto& [name, text] : all["product_entry"].items())
      std::printf("  %-10s %s\n", name.c_str(), text.get<std::string>().c_str());
  }
  if (all.contains("architecture")) {
    std::printf("\nArchitecture: %s (on 32-bit Windows, per language:)\n",
                all["architecture"]["name"].get<std::string>().c_str());
    for (const auto& text : all["architecture"]["needs_64bit_texts"])
      std::printf("  %s\n", text.get<std::string>().c_str());
  }
  if (all.contains("language_choice"))
    std::printf("\nLanguage choice: %s%s\n",
                all["language_choice"]["match_user_language"].get<bool>() ? "the user's language"
                                                                          : "the first language",
                all["language_choice"]["dialog"].get<bool>() ? ", then a dialog" : "");
  print_entries(all["entries"]);
  const json& languages = all["languages"];
  for (size_t li = 0; li < languages.size(); ++li) print_language(li, languages[li]);
  // Reported after the listing, through diag and not as part of the printed text; in the JSON form
  // they are not reported a second time.
  for (const std::string& p : v.problems) diag.error(path + ": " + p);
  return v.problems.empty() ? 0 : 1;
}

}  // namespace orvex::build
