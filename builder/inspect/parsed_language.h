// A language of a package decoded with the engine's own readers: its
// message table resolved and its item list prepared.
#pragma once
#include <string>
#include <vector>

#include "inspect/package_view.h"
#include "package/message_table.h"

namespace orvex::build {

struct ParsedLanguage {
  MessageTable table{};
  bool table_ok = false;
  writer::Bytes items;  // prepared copy
  bool items_ok = false;
};

// The table points into the language's bytes, which the readers resolve in place.
ParsedLanguage parse_language(LanguageView& l);

// The groups of a resolved table, each as its list of texts.
std::vector<std::vector<std::string>> group_texts(const MessageTable& t);

}  // namespace orvex::build
