/*
 * Decides whether a package offers a choice of language and, if so, writes that choice into
 * plan.language_choice. The body is a flags word and a language count, then one entry of equal
 * size per planned language: id, code page and padded name. The entries depend on each language's
 * finished message table, so the languages must be planned first.
 */
#include "assemble/language_choice.h"

#include "orvex/format.h"
#include "texts/builtin_languages.h"
#include "texts/encoding.h"

namespace orvex::build {

namespace {

bool ascii(const std::string& s) {
  // The bytes are read as unsigned because a signed char of 0x80 or more would be negative and
  // pass the test.
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Texts in plain ASCII show right whatever the system's code page.
bool table_is_ascii(const LanguagePlan& lp) {
  const writer::MessageTableRecord& t = lp.table;
  for (const auto* text : {&t.product_name, &t.label, &t.default_folder})
    if (*text && !ascii(**text)) return false;
  for (const auto& group : t.groups)
    if (group)
      for (const std::string& text : *group)
        if (!ascii(text)) return false;
  return true;
}

std::string language_name(const Language& l, Diagnostics& diag) {
  const BuiltinLanguage* own = builtin_language(l.code);
  // The project's own name wins, then the built-in one, then the bare language code.
  std::string utf8 = l.language_name ? l.language_name->utf8 : own ? own->own_name : l.code;
  Where where = l.language_name ? l.language_name->where : l.where;
  std::string encoded, why;
  if (!to_code_page(utf8, l.code_page, &encoded, &why)) {
    diag.error(where, "language_name: " + why);
    return {};
  }
  // One byte of the field is kept for the closing zero, hence the limit of one less than its size.
  if (encoded.empty() || encoded.size() >= LANGUAGE_NAME_SIZE)
    diag.error(where, "language_name must hold 1 to " + std::to_string(LANGUAGE_NAME_SIZE - 1) +
                          " bytes in code page " + std::to_string(l.code_page));
  return encoded;
}

}  // namespace

bool writes_language_choice(const Project& project) {
  const Wizard& w = project.wizard;
  return project.languages.size() > 1 && (w.match_user_language || w.language_dialog);
}

bool shows_language_dialog(const Project& project) {
  return writes_language_choice(project) && project.wizard.language_dialog;
}

void plan_language_choice(Plan& plan, Diagnostics& diag) {
  const Project& project = plan.project;
  if (project.wizard.language_dialog && project.languages.size() < 2)
    diag.warning(project.wizard.language_dialog_where,
                 "language_dialog: the project has one language, so no dialog is shown");
  if (!writes_language_choice(project)) return;
  Bytes& c = plan.language_choice;
  uint16_t flags = (project.wizard.language_dialog ? LANGUAGE_DIALOG : 0) |
                   (project.wizard.match_user_language ? LANGUAGE_MATCH_USER : 0);
  writer::put_u16(c, flags);
  writer::put_u16(c, (uint16_t)plan.languages.size());
  for (const LanguagePlan& lp : plan.languages) {
    const Language& l = *lp.lang;
    writer::put_u16(c, l.language_id);
    std::string name = language_name(l, diag);
    // Zero is written only when the table and the name are both ASCII; a single byte outside it
    // brings in the real code page.
    writer::put_u16(c, table_is_ascii(lp) && ascii(name) ? 0 : (uint16_t)l.code_page);
    // Pads or cuts the name to the field's size, and the forced last zero ends even a name that
    // was reported as too long.
    name.resize(LANGUAGE_NAME_SIZE, '\0');
    name.back() = '\0';
    writer::put_bytes(c, name.data(), name.size());
  }
}

}  // namespace orvex::build
