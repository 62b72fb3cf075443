/*
 * Holds the table of built-in languages and the lookups over it. The exact lookup, the lenient one
 * and the list for messages all walk the same table, so a row added there reaches all three, and
 * its position sets its place in the message.
 */
#include "texts/builtin_languages.h"

#include <cctype>

namespace orvex::build {

const std::vector<BuiltinLanguage>& builtin_languages() {
  // Built once on the first call and never changed, so pointers to its rows stay valid until the
  // program ends.
  static const std::vector<BuiltinLanguage> languages = {
      {"en", 0x0409, 1252, "English", english_wording},
      {"fr", 0x040C, 1252, "Français", french_wording},
      {"de", 0x0407, 1252, "Deutsch", german_wording},
      {"es", 0x0C0A, 1252, "Español", spanish_wording},
      {"it", 0x0410, 1252, "Italiano", italian_wording},
      {"nl", 0x0413, 1252, "Nederlands", dutch_wording},
      {"pt-BR", 0x0416, 1252, "Português (Brasil)", brazilian_portuguese_wording},
      {"pl", 0x0415, 1250, "Polski", polish_wording},
      {"cs", 0x0405, 1250, "Čeština", czech_wording},
      {"ru", 0x0419, 1251, "Русский", russian_wording},
      {"tr", 0x041F, 1254, "Türkçe", turkish_wording},
      {"sv", 0x041D, 1252, "Svenska", swedish_wording},
      {"ja", 0x0411, 932, "日本語", japanese_wording},
      {"zh-CN", 0x0804, 936, "简体中文", simplified_chinese_wording},
      {"ko", 0x0412, 949, "한국어", korean_wording},
      {"el", 0x0408, 1253, "Ελληνικά", greek_wording},
  };
  return languages;
}

const BuiltinLanguage* builtin_language(const std::string& code) {
  for (const BuiltinLanguage& l : builtin_languages())
    if (code == l.code) return &l;
  return nullptr;
}

const BuiltinLanguage* builtin_language_ignoring_case(const std::string& code) {
  // Both sides are folded: "PT_br" and "pt-BR" each become "pt-br". The cast to unsigned char
  // matters because tolower is undefined for negative values.
  auto fold = [](std::string s) {
    for (char& c : s) c = c == '_' ? '-' : (char)std::tolower((unsigned char)c);
    return s;
  };
  for (const BuiltinLanguage& l : builtin_languages())
    if (fold(code) == fold(l.code)) return &l;
  return nullptr;
}

std::string builtin_language_codes() {
  const auto& all = builtin_languages();
  std::string list;
  for (size_t i = 0; i < all.size(); ++i) {
    // Only the last code gets " and " before it; the first gets no separator.
    if (i) list += i + 1 == all.size() ? " and " : ", ";
    list += std::string("\"") + all[i].code + "\"";
  }
  return list;
}

}  // namespace orvex::build
