// Languages: each language's message table (product name, folders, options,
// texts, page sequence) and the uninstaller's texts, encoded and checked.
#include <algorithm>
#include <cstring>
#include <map>

#include "assemble/language_choice.h"
#include "assemble/passes.h"
#include "assemble/path_checks.h"
#include "assemble/text_encoder.h"
#include "assemble/uninstall_records.h"
#include "orvex/message_table_format.h"
#include "orvex/pages.h"
#include "project/path_fit.h"
#include "texts/encoding.h"
#include "texts/messages.h"

namespace orvex::build {

namespace {

using Texts = std::vector<std::vector<std::string>>;
using TextOrigins = std::map<std::pair<int, int>, Where>;

// Returns the file's text with the line ends crlf() gives it. A failed read is reported here and
// yields an empty text, which plan_page_sequence may report again if the page is shown.
std::string read_text_file(const Picture& file, Diagnostics& diag) {
  Bytes b;
  std::string error;
  if (!read_whole_file(file.path, TEXT_FILE_LIMIT, &b, &error)) {
    diag.error(file.where, "cannot read " + file.path + ": " + error);
    return {};
  }
  std::string s(b.begin(), b.end());
  // Drops a UTF-8 byte order mark, which would otherwise be encoded as part of the text. The casts
  // are needed because a signed char never equals 0xEF.
  if (s.size() >= 3 && (uint8_t)s[0] == 0xEF && (uint8_t)s[1] == 0xBB && (uint8_t)s[2] == 0xBF)
    s.erase(0, 3);
  return crlf(s);
}

// The pages in the order they are shown when the project gives no sequence. The information and
// licence pages depend on their files alone: a text set only through the language's texts does not
// add its page.
std::vector<int> default_sequence(const Language& l) {
  std::vector<int> s = {PAGE_WELCOME};
  if (l.information_file) s.push_back(PAGE_INFORMATION);
  if (l.licence_file) s.push_back(PAGE_LICENCE);
  for (int k : {PAGE_DIRECTORY, PAGE_CONFIRMATION, PAGE_INSTALLATION, PAGE_FINISH}) s.push_back(k);
  return s;
}

// The language's product name and title; the encoder fills them into texts.
Encoder language_encoder(const Project& project, const Language& l, LanguagePlan& lp,
                         Diagnostics& diag) {
  const Product& product = project.product;
  const Text& name = l.product_name ? *l.product_name : product.name;
  // The product name is stored before the title is filled, since the title may refer to it: with
  // the name Foo, the fallback title becomes "Foo Setup".
  lp.product_utf8 = name.utf8;
  std::string title_utf8 = l.title         ? l.title->utf8
                           : product.title ? product.title->utf8
                                           : "{product} Setup";
  std::string title_filled, why;
  if (!substitute_names(title_utf8, lp.product_utf8, "", &title_filled, &why))
    diag.error(l.title ? l.title->where : product.title ? product.title->where : name.where, why);
  return Encoder{diag, l.code_page, lp.product_utf8, title_filled};
}

// Encodes the product name into the table and checks it for the places it is used in. Needs
// lp.product_utf8, which language_encoder sets.
void plan_product_name(const Project& project, const Language& l, const Encoder& enc,
                       LanguagePlan& lp, Diagnostics& diag) {
  const Product& product = project.product;
  const Text& name = l.product_name ? *l.product_name : product.name;
  lp.product_encoded = enc(lp.product_utf8, name.where);
  if (lp.product_encoded.empty() && !name.utf8.empty() && !diag.failed())
    diag.error(name.where, "the product name must not be empty");
  lp.table.product_name = lp.product_encoded;
  // The name becomes a folder name (browsing) and a registry key name.
  std::string name_problem = windows_name_problem(lp.product_utf8);
  // At most one of these two errors is given: the backslash check for the registry key is reached
  // only when the folder check found nothing to report.
  if (product.append_product_to_folder && !name_problem.empty())
    diag.error(name.where, "the product name " + name_problem +
                               ", but it is appended to browsed folders (set "
                               "product.append_product_to_folder = false)");
  else if (product.register_uninstall && project.uninstaller.enabled &&
           lp.product_utf8.find('\\') != std::string::npos)
    diag.error(name.where,
               "the product name names the uninstall registry key and may not hold \"\\\"");
  // The key's path and the name share 255 bytes, counted in the language's code page and not in
  // UTF-8, so the same name may fit in one language and not in another.
  if (lp.product_encoded.size() + std::strlen(UNINSTALL_KEY) > 255)
    diag.error(name.where, "the product name is too long for the uninstall registry key (at most " +
                               std::to_string(255 - std::strlen(UNINSTALL_KEY)) + " bytes)");
}

// The label, the default folder and where the chosen folder is looked up.
void plan_folders(const Product& product, const Language& l, const Encoder& enc,
                  writer::MessageTableRecord& t, Diagnostics& diag) {
  if (product.label) t.label = enc(product.label->utf8, product.label->where);
  // A language's own default folder replaces the product's.
  const Text& folder = l.default_folder ? *l.default_folder : product.default_folder;
  t.default_folder = enc(folder.utf8, folder.where);
  // #parent# is accepted in any letter case and skips both the variable and the length check.
  if (lower(folder.utf8) != "#parent#") {
    check_variables(folder.utf8, folder.where, diag);
    check_fits(*t.default_folder, 260, folder.where, diag, "the default folder");
  }
  const FolderLookup& fl = product.lookup;
  // Without a lookup the remaining table fields stay unset, so only lookup fields may be filled
  // below this line.
  if (!fl.given) return;
  t.folder_root = fl.root;
  // An empty key or value leaves its field unset instead of storing an empty string.
  if (!fl.key.empty()) t.folder_key = enc(fl.key, fl.where);
  if (!fl.value.empty()) t.folder_value = enc(fl.value, fl.where);
  // The file name decides for all three INI fields: once it is given, section and key are stored
  // too, even when empty.
  if (!fl.ini_file.empty()) {
    t.ini_file = enc(fl.ini_file, fl.where);
    t.ini_section = enc(fl.ini_section, fl.where);
    t.ini_key = enc(fl.ini_key, fl.where);
    check_variables(fl.ini_file, fl.where, diag);
    check_fits(*t.ini_file, 260, fl.where, diag, "the INI file name");
  }
}

void plan_table_flags(const Project& project, writer::MessageTableRecord& t) {
  const Product& product = project.product;
  uint16_t f = 0;
  if (product.space_marked_only) f |= MT_SPACE_MARKED_ONLY;
  if (product.folder_editable) f |= MT_FOLDER_EDITABLE;
  if (product.store_folder_registry) f |= MT_STORE_FOLDER_REGISTRY;
  if (product.store_folder_ini) f |= MT_STORE_FOLDER_INI;
  if (product.reuse_uninstaller) f |= MT_REUSE_UNINSTALLER;
  // Registration needs an uninstaller to point to, so the option has no effect while the
  // uninstaller is disabled. plan_product_name tests the same pair.
  if (product.register_uninstall && project.uninstaller.enabled) f |= MT_REGISTER_UNINSTALL;
  if (product.finish_documents_button) f |= MT_FINISH_DOCUMENT_BUTTON;
  if (product.finish_launch_option) f |= MT_FINISH_LAUNCH_OPTION;
  if (product.uninstall_all_users) f |= MT_UNINSTALL_ALL_USERS;
  if (product.append_product_to_folder) f |= MT_APPEND_PRODUCT_TO_FOLDER;
  t.flags = f;
  t.flags2 = (product.install_without_progress_page ? MT2_INSTALL_WITHOUT_PROGRESS_PAGE : 0) |
             (product.page_title_in_caption ? MT2_PAGE_TITLE_IN_CAPTION : 0);
}

// Texts: built-in, then the files, then the project's own; `origin` keeps
// where each text that is not built in came from.
Texts gather_texts(const Language& l, TextOrigins& origin, Diagnostics& diag) {
  // Indexed by group, then by message. Later sources overwrite earlier ones, so the order of the
  // steps below sets which text wins.
  Texts texts = builtin_texts(l.base);
  if (l.information_file) {
    // Slot 2 of group 1 holds the information text, and slot 2 of group 2 the licence;
    // plan_page_sequence tests these same slots.
    texts[1][2] = read_text_file(*l.information_file, diag);
    origin[{1, 2}] = l.information_file->where;
  }
  if (l.licence_file) {
    texts[2][2] = read_text_file(*l.licence_file, diag);
    origin[{2, 2}] = l.licence_file->where;
  }
  for (const auto& [key, text] : l.texts) {
    auto [g, m] = key;
    // A message number past the built-in texts lengthens its group, leaving empty strings between:
    // with 5 texts, message 7 makes it 8, and 5 and 6 are empty.
    if ((int)texts[g].size() <= m) texts[g].resize(m + 1);
    texts[g][m] = text.utf8;
    // Replaces the origin of a text file too, so later errors point at the text that is really
    // used.
    origin[key] = text.where;
  }
  return texts;
}

// The pages a language shows, and the texts and settings they need.
void plan_page_sequence(const Product& product, const Language& l, const Texts& texts,
                        LanguagePlan& lp, Diagnostics& diag) {
  // A sequence from the project is taken as it stands; the checks below report what is missing but
  // do not change it.
  lp.pages = l.page_sequence ? *l.page_sequence : default_sequence(l);
  auto has = [&](int k) {
    return std::find(lp.pages.begin(), lp.pages.end(), k) != lp.pages.end();
  };
  // Errors point at the sequence if there is one, otherwise at the language.
  Where seq_where = l.page_sequence ? l.page_sequence_where : l.where;
  if (has(PAGE_LICENCE) && texts[2][2].empty())
    diag.error(seq_where, "the licence page has no text: set licence_file (or texts.licence.text)");
  if (has(PAGE_INFORMATION) && texts[1][2].empty())
    diag.error(
        seq_where,
        "the information page has no text: set information_file (or texts.information.text)");
  if (!has(PAGE_INSTALLATION) && !product.install_without_progress_page)
    diag.error(seq_where,
               "without the installation page nothing is installed: add \"installation\" "
               "or set product.install_without_progress_page = true");
}

// Encodes the gathered texts group by group into the table and checks their placeholders. The
// position in a group is the message's number, so no text may be skipped or reordered.
void encode_groups(const Language& l, const Texts& texts, const TextOrigins& origin,
                   const Encoder& enc, bool dialog, writer::MessageTableRecord& t,
                   Diagnostics& diag) {
  for (int g = 0; g < TEXT_GROUPS; ++g) {
    std::vector<std::string> encoded;
    const auto& roles = group_roles(g);
    size_t count = texts[g].size();
    // The language dialog's texts go only into packages that show it.
    if (g == MT_GROUP_GENERAL && !dialog) count = std::min<size_t>(count, MSG_GENERAL_COUNT);
    for (size_t m = 0; m < count; ++m) {
      auto found = origin.find({g, (int)m});
      // Built-in texts have no origin, so their errors are reported at the language itself.
      Where w = found != origin.end() ? found->second : l.where;
      std::string e = enc(texts[g][m], w);
      // A group may hold more texts than it has roles; those beyond are encoded but have no
      // placeholder rule to meet.
      if (m < roles.size()) {
        std::string problem = placeholder_problem(e, roles[m].placeholder);
        if (!problem.empty()) diag.error(w, problem);
      }
      // The text is added even after an error, which keeps the following ones at their numbers.
      encoded.push_back(e);
    }
    t.groups[g] = encoded;
  }
}

void encode_uninstaller_texts(const Language& l, const Encoder& enc, LanguagePlan& lp,
                              Diagnostics& diag) {
  std::vector<std::string> utexts = builtin_uninstaller_texts(l.base);
  // Unlike gather_texts, this does not lengthen the list, so each number must lie within the
  // built-in texts.
  for (const auto& [m, text] : l.uninstaller_texts) utexts[m] = text.utf8;
  for (size_t m = 0; m < utexts.size(); ++m) {
    Where w = l.uninstaller_texts.count((int)m) ? l.uninstaller_texts.at((int)m).where : l.where;
    std::string e = enc(utexts[m], w);
    // The roles run parallel to the texts and are read without a bounds check, so there must be
    // one for each text.
    std::string problem = placeholder_problem(e, uninstaller_roles()[m].placeholder);
    if (!problem.empty()) diag.error(w, problem);
    lp.uninstaller_texts.push_back(e);
  }
}

// Builds everything one language needs. The order matters: language_encoder sets the product name
// and title that the later steps use, and the texts must be gathered before the page checks and
// the encoding read them.
LanguagePlan plan_language(const Project& project, const Language& l, Diagnostics& diag) {
  LanguagePlan lp;
  // Points into the project's list of languages, which must stay in place for as long as the plan
  // is used.
  lp.lang = &l;
  Encoder enc = language_encoder(project, l, lp, diag);
  lp.title_utf8 = enc.title;
  plan_product_name(project, l, enc, lp, diag);
  plan_folders(project.product, l, enc, lp.table, diag);
  plan_table_flags(project, lp.table);
  TextOrigins origin;
  Texts texts = gather_texts(l, origin, diag);
  plan_page_sequence(project.product, l, texts, lp, diag);
  encode_groups(l, texts, origin, enc, shows_language_dialog(project), lp.table, diag);
  encode_uninstaller_texts(l, enc, lp, diag);
  // Only a 64-bit product needs this text; the language's own wording goes before the built-in
  // one.
  if (project.product.x64) {
    const Text* own = l.needs_64bit_text ? &*l.needs_64bit_text : nullptr;
    lp.needs_64bit_text =
        enc(own ? own->utf8 : builtin_needs_64bit_text(l.base), own ? own->where : l.where);
  }
  // The table stores each page as one byte, so page numbers must stay below 256.
  for (int k : lp.pages) lp.table.page_sequence.push_back((uint8_t)k);
  return lp;
}

}  // namespace

// Plans the languages in project order and collects in plan.pages the pages used by at least one
// of them. Errors do not stop the loop, so one run reports the problems of all languages.
void plan_languages(Plan& plan, Diagnostics& diag) {
  for (const Language& l : plan.project.languages) {
    plan.languages.push_back(plan_language(plan.project, l, diag));
    plan.pages.insert(plan.languages.back().pages.begin(), plan.languages.back().pages.end());
  }
  // Must follow the loop, because it reads the finished tables in plan.languages.
  plan_language_choice(plan, diag);
}

}  // namespace orvex::build
