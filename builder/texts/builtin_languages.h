// The languages that have built-in texts: the code a project names them by,
// their Windows language id, the ANSI code page their texts are stored in,
// and their name in their own language (for the language dialog).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "texts/wording.h"

namespace orvex::build {

struct BuiltinLanguage {
  const char* code;
  uint16_t language_id;
  int code_page;
  const char* own_name;  // UTF-8
  Wording (*wording)();
};

const std::vector<BuiltinLanguage>& builtin_languages();
// Null for a code without built-in texts.
const BuiltinLanguage* builtin_language(const std::string& code);
// The built-in language whose code differs from `code` only in letter case
// or in "_" for "-" ("DE", "pt_br"); null when none does.
const BuiltinLanguage* builtin_language_ignoring_case(const std::string& code);
// The codes for messages: "\"en\", \"fr\", ... and \"el\"".
std::string builtin_language_codes();

}  // namespace orvex::build
