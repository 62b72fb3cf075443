// Items: the payload files matched and read, then per language its item
// records: the uninstaller, the empty folders, the files.
#include <map>

#include "assemble/build.h"
#include "assemble/item_records.h"
#include "assemble/passes.h"
#include "assemble/path_checks.h"
#include "assemble/payload_files.h"
#include "assemble/text_encoder.h"
#include "assemble/uninstall_records.h"
#include "media/pe_machine.h"
#include "orvex/items.h"
#include "project/path_fit.h"

namespace orvex::build {

namespace {

// The item list of one language.
class LanguageItems {
 public:
  // The default folder is expanded once, to a typical path, and serves only the length checks; the
  // item records never hold it. A language without a default folder is measured with an empty one.
  LanguageItems(Plan& plan, const LanguagePlan& lp, Diagnostics& diag)
      : plan_(plan),
        lp_(lp),
        diag_(diag),
        enc_{diag, lp.lang->code_page, lp.product_utf8, ""},
        install_dir_(typical_expansion(lp.table.default_folder.value_or(""))) {}

  // The list is moved out, so an object serves for one call; plan_items makes a new one for each
  // language. The uninstaller goes first, which also means its name is claimed before any payload
  // file's.
  std::vector<PlannedItem> list() {
    if (plan_.project.uninstaller.enabled) add_uninstaller();
    for (const FolderRule& f : plan_.project.folders)
      if (applies_to(f.options, lp_.lang->code)) add_folder(f);
    for (const Match& m : plan_.matches)
      if (applies_to(m.rule->options, lp_.lang->code)) add_file(m);
    return std::move(list_);
  }

 private:
  // Windows names ignore letter case: two sources for one name collide.
  void claim(const std::string& key, const std::string& shown, const Where& w,
             const std::string& from) {
    // insert keeps the first claimant, so a third file of the same name is also reported against
    // the first. "Bin\App.exe" and "bin\app.exe" in the same destination give one key.
    auto [it, inserted] = destinations_.insert({lower(key), {w, from}});
    if (!inserted)
      diag_.error(w, "\"" + shown + "\" (from " + from + ") is installed twice in language \"" +
                         lp_.lang->code + "\": " + it->second.second + " (line " +
                         std::to_string(it->second.first.line) + ") has the same name");
  }

  void add_uninstaller() {
    const Uninstaller& u = plan_.project.uninstaller;
    PlannedItem it;
    it.entry.status = ITEM_UNINSTALLER;
    it.entry.flags = ITEM_OS_MASK;
    it.entry.relative_path = enc_(u.name, u.name_where);
    // The index is taken before the push below, so it names the blob about to be added. Each
    // language adds its own blob; contents_in_order later turns the index into a stored entry.
    it.memory_blob = (int)plan_.memory_blobs.size();
    it.where = u.name_where;
    plan_.memory_blobs.push_back(uninstaller_data(lp_.uninstaller_texts));
    // The key has the form add_file uses: kind 0, no custom folder, then the name. A payload file
    // going to the same place under this name therefore collides, and the error falls on that
    // file's rule.
    claim("0||" + u.name, u.name, it.where, "the uninstaller");
    list_.push_back(it);
  }

  void add_folder(const FolderRule& f) {
    PlannedItem it;
    it.entry.flags = item_flags(f.options) | ITEM_FOLDER;
    it.entry.flags2 = item_flags2(f.options);
    it.entry.destination_kind = (uint32_t)f.options.kind;
    // The engine creates a folder's own last level only for a path that
    // ends with a backslash.
    std::string path = f.path;
    while (!path.empty() && path.back() == '\\') path.pop_back();
    // "docs", "docs\" and "docs\\" all become "docs\", so the record ends with exactly one
    // backslash however the rule was written.
    it.entry.relative_path = enc_(path + "\\", f.where);
    if (f.options.kind == DestKind::custom)
      it.entry.custom_folder = enc_(f.options.custom_folder, f.where);
    it.where = f.where;
    list_.push_back(it);
  }

  // Problems go to the diagnostics without stopping, and the item is listed all the same, so one
  // build can report the faults of many files. The driver ends the build after this pass if there
  // were errors.
  void add_file(const Match& m) {
    const ItemOptions& o = m.rule->options;
    const SourceInfo& s = plan_.sources[m.source];
    PlannedItem it;
    writer::ItemEntry& e = it.entry;
    it.where = m.rule->where;
    it.source = m.source;
    e.flags = item_flags(o);
    e.flags2 = item_flags2(o);
    e.destination_kind = (uint32_t)o.kind;
    e.relative_path = enc_(m.relative, m.rule->where);
    encode_shortcuts(o, e, m.rule->where);
    if (o.kind == DestKind::custom) {
      e.custom_folder = enc_(o.custom_folder, m.rule->where);
      // Variables are checked in the project's own text, but the length in the encoded text, as
      // the limit counts bytes in the language's code page.
      check_variables(o.custom_folder, m.rule->where, diag_);
      check_fits(e.custom_folder, 260, m.rule->where, diag_, "the custom folder", install_dir_);
    }
    check_destination(
        m, typical_folder(o.kind, e.custom_folder, install_dir_) + "\\" + e.relative_path);
    const std::string& root = plan_.project.build.payload_root;
    // The source is shown relative to the payload folder: with the root "C:\pay" (6 characters),
    // "C:\pay\bin\a.exe" is cut at 7 and gives "bin\a.exe". The min keeps substr from throwing
    // when the path is shorter than that.
    claim(std::to_string((int)o.kind) + "|" + o.custom_folder + "|" + m.relative, m.relative,
          m.rule->where, s.path.substr(std::min(s.path.size(), root.size() + 1)));
    take_contents(o, s, m.rule->where, e);
    // This comes last because it judges the finished record, including the size and version that
    // take_contents fills in.
    std::string why = writer::item_entry_error(e);
    if (!why.empty()) diag_.error(m.rule->where, why);
    list_.push_back(it);
  }

  void encode_shortcuts(const ItemOptions& o, writer::ItemEntry& e, const Where& where) {
    e.icon_index = (uint16_t)o.shortcuts.icon_index;
    // The menu folders share one field, separated by semicolons: "Tools" and "Extra" become
    // "Tools;Extra", and an empty list gives an empty text.
    std::string folders;
    for (const std::string& f : o.shortcuts.menu_folders)
      folders += (folders.empty() ? "" : ";") + f;
    e.menu_folders = enc_(folders, where);
    e.menu_shortcut_name = enc_(o.shortcuts.menu_name, where);
    e.menu_arguments = enc_(o.shortcuts.menu_arguments, where);
    e.menu_icon_file = enc_(o.shortcuts.menu_icon, where);
    e.desktop_shortcut_name = enc_(o.shortcuts.desktop_name, where);
    e.desktop_arguments = enc_(o.shortcuts.desktop_arguments, where);
    e.desktop_icon_file = enc_(o.shortcuts.desktop_icon, where);
    e.run_parameters = enc_(o.run.parameters, where);
    for (const std::string* text :
         {&o.shortcuts.menu_arguments, &o.shortcuts.desktop_arguments, &o.run.parameters})
      check_variables(*text, where, diag_);
  }

  // The engine holds 519 bytes of a destination; Windows itself may refuse
  // 260 or more.
  void check_destination(const Match& m, const std::string& dest) {
    // The size leaves out the closing zero, so 519 bytes still pass and 520 are an error. From 256
    // to 519 bytes there is only a warning; 255 and fewer pass silently.
    if (dest.size() + 1 > 520)
      diag_.error(m.rule->where, "the destination of " + m.relative + " becomes " +
                                     std::to_string(dest.size()) +
                                     " bytes on a typical system; the engine holds at most 519");
    else if (dest.size() + 5 > 260)
      diag_.warning(m.rule->where, "the destination of " + m.relative + " becomes " +
                                       std::to_string(dest.size()) +
                                       " bytes on a typical system; Windows may refuse paths of "
                                       "260 bytes or more");
  }

  // Size, checksum and, as the options ask, version, language and times.
  void take_contents(const ItemOptions& o, const SourceInfo& s, const Where& where,
                     writer::ItemEntry& e) {
    e.file_size = (uint32_t)s.size;
    e.checksum = s.checksum;
    if (o.version_check) {
      // The cast comes before the shift so that the high half is not lost: 0x00010002 and
      // 0x00030004 combine to 0x0001000200030004. A file without a version keeps the record's
      // default and the build goes on with a warning.
      if (s.version.has_version)
        e.version = ((uint64_t)s.version.version_ms << 32) | s.version.version_ls;
      else
        diag_.warning(where, s.path + " has no version resource: its version is not checked");
    }
    if (o.language_check) {
      if (s.version.has_language)
        e.language_id = s.version.language_id;
      else
        diag_.warning(
            where,
            s.path + " names no language in its version resource: its language is not checked");
    }
    if (o.file_times) {
      // One time for all three: the access time of a source says nothing
      // about the product, and would make builds differ.
      uint64_t t = (uint64_t)s.mtime_filetime;
      // Without this option the record's times stay unset.
      e.times = writer::ItemTimes{t, t, t};
    }
  }

  Plan& plan_;
  const LanguagePlan& lp_;
  Diagnostics& diag_;
  // Bound to this language's code page and product name, so the same project text can give
  // different bytes in another language's list.
  Encoder enc_;
  std::string install_dir_;
  // From the lower-case destination key to the rule and source that claimed it first. It belongs
  // to one language, so a file installed in two languages is no collision.
  std::map<std::string, std::pair<Where, std::string>> destinations_;
  std::vector<PlannedItem> list_;
};

// The command line's program, else the project's, else the one beside the
// builder.
void read_uninstaller(Plan& plan, Diagnostics& diag) {
  // The first program named wins, and a failure to read it is an error, not a reason to try the
  // next place. The three branches differ in their messages: only the last suggests how to name or
  // disable the uninstaller.
  const Uninstaller& u = plan.project.uninstaller;
  std::string error;
  if (!plan.options.uninstaller.empty()) {
    plan.uninstaller_path = plan.options.uninstaller;
    if (!read_whole_file(plan.uninstaller_path, PROGRAM_FILE_LIMIT, &plan.uninstaller_image,
                         &error))
      diag.error("cannot read the uninstaller " + plan.uninstaller_path + ": " + error);
  } else if (!u.program.path.empty()) {
    plan.uninstaller_path = u.program.path;
    if (!read_whole_file(u.program.path, PROGRAM_FILE_LIMIT, &plan.uninstaller_image, &error))
      diag.error(u.program.where, "cannot read " + u.program.path + ": " + error);
  } else {
    plan.uninstaller_path = default_uninstaller_path(plan.project.product.per_user);
    if (!read_whole_file(plan.uninstaller_path, PROGRAM_FILE_LIMIT, &plan.uninstaller_image,
                         &error))
      diag.error("cannot read the uninstaller " + plan.uninstaller_path + ": " + error +
                 " (give its place with --uninstaller, or set enabled = false in [uninstaller])");
  }
  // An empty image usually means a read error already reported above, so the manifest is not
  // looked at. The check applies wherever the program came from, since a program given by the user
  // may ask for elevation too.
  if (plan.project.product.per_user && !plan.uninstaller_image.empty())
    check_runs_as_invoker(plan.uninstaller_path, "uninstaller", "orvex-uninstall-user.exe", diag);
}

// The programs and libraries packed, by their headers: a 64-bit product of
// 32-bit programs alone (or the reverse) is most likely a mistake.
void check_machines(const Plan& plan, Diagnostics& diag) {
  // Index 0 counts the 32-bit files and index 1 the 64-bit ones; first keeps an example of each
  // for the message. Files with machine 0 are left out of both.
  size_t count[2] = {0, 0};
  const Match* first[2] = {nullptr, nullptr};
  for (const Match& m : plan.matches) {
    uint16_t machine = plan.sources[m.source].machine;
    if (!machine) continue;
    // A part marked 32-bit is meant to be.
    if (m.rule->options.arch == ItemArch::x86) return;
    int k = machine_is_64bit(machine) ? 1 : 0;
    if (!first[k]) first[k] = &m;
    ++count[k];
  }
  bool x64 = plan.project.product.x64;
  int other = x64 ? 0 : 1;
  // Warns only when all the counted files are of the other kind. In a 64-bit product, three 32-bit
  // files and no 64-bit one give a warning, but a single 64-bit file beside them is enough to
  // silence it. Past this line first[other] is set, because its count is not zero.
  if (count[other] == 0 || count[1 - other] != 0) return;
  const Match& m = *first[other];
  std::string some = std::to_string(count[other]) + ", " + m.relative + " among them";
  if (x64)
    diag.warning(plan.project.product.architecture_where,
                 "the 64-bit product installs 32-bit programs and libraries only (" + some +
                     "): they go to the native folders and registry view; set architecture = "
                     "\"x86\", or architecture = \"x86\" on their [[files]] rules");
  else
    diag.warning(m.rule->where, "the product installs 64-bit programs and libraries only (" + some +
                                    "): a 32-bit product puts them in the 32-bit folders and "
                                    "registry view; set architecture = \"x64\" in [product]");
}

}  // namespace

// The steps build on each other: the lists read both the matches and the data of their sources,
// and the uninstaller must be read before it can be signed. Each stage stops the pass on errors,
// so the next never works on partial results.
void plan_items(Plan& plan, Diagnostics& diag) {
  match_payload_files(plan, diag);
  if (diag.failed()) return;
  read_payload_files(plan, diag);
  if (diag.failed()) return;
  if (plan.project.uninstaller.enabled) {
    read_uninstaller(plan, diag);
    if (diag.failed()) return;
    sign_uninstaller(plan, diag);
    if (diag.failed()) return;
  }
  check_machines(plan, diag);
  // One list is pushed for each language, in the same order, so an index into plan.items is also
  // the index of its language.
  for (const LanguagePlan& lp : plan.languages)
    plan.items.push_back(LanguageItems(plan, lp, diag).list());
}

}  // namespace orvex::build
