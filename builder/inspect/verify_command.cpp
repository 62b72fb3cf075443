// verify: the settings header, the message tables and item lists, and every
// stored entry decoded and checked against the records that use it.
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "inspect/commands.h"
#include "inspect/package_names.h"
#include "inspect/parsed_language.h"
#include "orvex/items.h"
#include "orvex/message_table_format.h"
#include "orvex/pages.h"
#include "orvex/setup_header_format.h"
#include "package/header_records.h"
#include "package/item_list.h"
#include "package/page_checks.h"

namespace orvex::build {

namespace {

// Collects every finding instead of stopping at the first. check() starts from the problems found
// while reading, then goes through the package, the languages with their records, and last the
// solid blocks.
class Verifier {
 public:
  explicit Verifier(PackageView& v) : v_(v), failures_(v.problems) {}

  // Everything that is wrong with the package, in the order found.
  const std::vector<std::string>& check() {
    // The order matters: check_package fills pages_, which check_sequence reads, and the records
    // fill blocks_, which check_blocks_end walks.
    check_package();
    for (size_t li = 0; li < v_.languages.size(); ++li) check_language(li);
    check_blocks_end();
    return failures_;
  }

  // Totals for the summary line, complete once check() has returned. Records include those without
  // stored data; entries and bytes count each distinct entry once, damaged ones too.
  uint64_t records = 0, entries = 0, bytes = 0;
  std::vector<std::string> warnings;

 private:
  void check_package() {
    if (!v_.has_header)
      failures_.push_back("the package has no settings header");
    else if (!resolve_setup_header(v_.header.data(), (uint32_t)v_.header.size(),
                                   BUILTIN_PAGE_DESCRIPTOR, &header_, pages_))
      failures_.push_back("the settings header is malformed");
    if (v_.languages.empty()) failures_.push_back("the package has no message table");
    if (v_.data_start + v_.data_length > v_.file.size())
      failures_.push_back("the setup file is cut off");
    check_volume_digests();
  }

  // Each volume file the package lists a digest for is there and matches it.
  void check_volume_digests() {
    // Digest k belongs to volumes[k], whose file number is k + 1, because the setup file itself is
    // the first part and is not in `volumes`.
    for (size_t k = 0; k < v_.volume_digests.size(); ++k) {
      std::string name = writer::volume_file_name(v_.path, (int)k + 1);
      if (k >= v_.volumes.size())
        failures_.push_back(name + " is missing (the package lists its digest)");
      else if (v_.volumes[k].sha256 != v_.volume_digests[k])
        failures_.push_back(name + " does not match its SHA-256 digest in the package");
    }
  }

  void check_language(size_t li) {
    // Resolves the table inside v_.languages[li], so the view is changed by this call.
    ParsedLanguage p = parse_language(v_.languages[li]);
    std::string lang = "language " + std::to_string(li);
    // A malformed table does not end the check: the item list is separate data and is still
    // examined.
    if (!p.table_ok) failures_.push_back(lang + ": the message table is malformed");
    if (p.table_ok && p.table.page_sequence) check_sequence(lang, p.table.page_sequence);
    if (!v_.languages[li].has_items) return;
    // The record functions walk a prepared list, so nothing may be read from one that failed
    // preparation.
    if (!p.items_ok) {
      failures_.push_back(lang + ": the item list is malformed");
      return;
    }
    ItemRecord r = item_list_first(p.items.data());
    for (uint32_t i = 0; i < item_list_count(p.items.data()); ++i, r = next_record(r)) {
      ++records;
      check_record(lang, r);
    }
  }

  // The engine refuses what the check calls damaged; one entry it passes
  // over is a warning.
  void check_sequence(const std::string& lang, const uint8_t* sequence) {
    PageSequenceCheck c = check_page_sequence(sequence, pages_);
    // This one verdict decides for all missing pages: a whole sequence turns them into warnings,
    // otherwise each is a failure.
    bool whole = page_sequence_whole(c);
    for (uint32_t i = 0; i < c.missing_count; ++i) {
      std::string what = lang + ": the page sequence names page " + std::to_string(c.missing[i]) +
                         ", which has no layout";
      if (whole)
        warnings.push_back(what + " (the wizard passes over it)");
      else
        failures_.push_back(what);
    }
    // Comes in addition to the failure above that names the missing page.
    if (!whole && c.missing_count == 1)
      failures_.push_back(lang + ": the page sequence shows no page");
  }

  // A record's entry is decoded once for all records that describe it alike.
  void check_record(const std::string& lang, ItemRecord r) {
    uint32_t flags = item_flags(r);
    // These records carry no stored entry to decode. They have already been counted in `records`.
    if (flags & (ITEM_FOLDER | ITEM_IN_SOURCE_FOLDER)) return;
    bool uninstaller = item_status(r) & ITEM_UNINSTALLER;
    const bool in_block = flags & ITEM_IN_BLOCK;
    // The checksum is part of the key, so two records that point at the same bytes but expect
    // different checksums are decoded and judged separately. The uninstaller's checksum is not
    // compared below, so 0 stands in for it here.
    auto key = std::make_tuple(item_data_offset(r), item_packed_size(r), item_block_offset(r),
                               item_file_size(r), uninstaller ? 0u : item_checksum(r));
    // Noted before the early return below; the set keeps one element per block however many items
    // lie in it.
    if (in_block) blocks_.insert({item_data_offset(r), item_packed_size(r)});
    if (checked_.count(key)) {
      // The damage was described in full at the first record, so later ones just name the item it
      // also affects.
      if (!checked_[key])
        failures_.push_back(lang + ": " + item_string(r, 0) + ": shares a damaged entry");
      return;
    }
    writer::Bytes data;
    std::string why;
    bool ok = in_block ? v_.decode_block(item_data_offset(r), item_packed_size(r),
                                         item_block_offset(r), item_file_size(r), &data, &why)
                       : v_.decode_entry(item_data_offset(r), item_packed_size(r),
                                         item_file_size(r), &data, &why);
    // decode_entry yields up to one byte more than asked for, which makes a longer content
    // visible: a record of 100 bytes over an entry of 250 is reported as decoding to 101. A block
    // that ends early gives fewer bytes than the record says.
    if (ok && data.size() != item_file_size(r)) {
      why = "it decodes to " + std::to_string(data.size()) + " bytes, the record says " +
            std::to_string(item_file_size(r));
      ok = false;
    }
    if (ok && !uninstaller &&
        writer::content_checksum(data.data(), data.size()) != item_checksum(r)) {
      why = "its checksum differs from the record's";
      ok = false;
    }
    // Stored for failures as well, so that a damaged entry is not decoded again for the next
    // record that shares it.
    checked_[key] = ok;
    if (!ok) failures_.push_back(lang + ": " + latin1(item_string(r, 0)) + ": " + why);
    ++entries;
    bytes += data.size();
  }

  // Each solid block decodes to its end mark, past the items' bytes too.
  void check_blocks_end() {
    // With a null output and size 0, decode_block drops the bytes and runs to the block's end,
    // which reaches damage behind the last item.
    for (const auto& [offset, packed] : blocks_) {
      std::string why;
      if (!v_.decode_block(offset, packed, 0, 0, nullptr, &why))
        failures_.push_back("the solid block at " + std::to_string(offset) + ": " + why);
    }
  }

  PackageView& v_;  // the message tables are resolved in place
  std::vector<std::string> failures_;
  SetupHeader header_{};
  const uint8_t* pages_[PAGE_SLOTS] = {};
  // Result per distinct entry: data offset, packed size, block offset, file size, checksum.
  std::map<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>, bool> checked_;
  std::set<std::pair<uint32_t, uint32_t>> blocks_;
};

}  // namespace

int verify_command(const std::string& path, bool quiet, Diagnostics& diag) {
  PackageView v;
  // open_package has already reported the reason to `diag`.
  if (!open_package(path, &v, diag)) return 1;
  Verifier verifier(v);
  // Refers to a member of `verifier`, which must stay alive while the list is used.
  const std::vector<std::string>& failures = verifier.check();
  // Warnings do not affect the exit code, and they are reported even when `quiet` is set.
  for (const std::string& w : verifier.warnings) diag.warning(Where{}, path + ": " + w);
  for (const std::string& f : failures) diag.error(path + ": " + f);
  if (!failures.empty()) {
    diag.error(path + ": verification failed (" + std::to_string(failures.size()) + " problems)");
    return 1;
  }
  if (!quiet)
    std::printf(
        "%s: OK: %zu languages, %llu records, %llu entries decoded (%llu bytes) across %zu "
        "part%s\n",
        path.c_str(), v.languages.size(), (unsigned long long)verifier.records,
        (unsigned long long)verifier.entries, (unsigned long long)verifier.bytes,
        v.volumes.size() + 1, v.volumes.empty() ? "" : "s");
  // Who signed: the digests were compared while reading.
  if (!quiet && v.signature.present)
    std::printf("%s: signed by %s%s\n", path.c_str(), v.signature.signer.c_str(),
                v.signature.digest_checked ? "; the file is as signed" : "");
  if (!quiet && v.uninstaller_signature.present)
    std::printf("%s: its uninstaller is signed by %s\n", path.c_str(),
                v.uninstaller_signature.signer.c_str());
  return 0;
}

}  // namespace orvex::build
