/*
 * Runs a language's message table and item list through the package readers and copies a resolved
 * table's texts out by group.
 */
#include "inspect/parsed_language.h"

#include "package/item_list.h"

namespace orvex::build {

ParsedLanguage parse_language(LanguageView& l) {
  ParsedLanguage p;
  p.table_ok = resolve_table_texts(l.table.data(), (uint32_t)l.table.size(), &p.table);
  if (p.table_ok) resolve_table_groups(&p.table);
  if (l.has_items) {
    // Preparation works on a copy, so l.items keeps its bytes as read.
    p.items = l.items;
    p.items_ok = p.items.size() >= 4 && prepare_item_list(p.items.data(), (uint32_t)p.items.size());
  }
  return p;
}

std::vector<std::vector<std::string>> group_texts(const MessageTable& t) {
  std::vector<std::vector<std::string>> groups(MT_GROUP_COUNT);
  for (uint32_t g = 0; g < MT_GROUP_COUNT; ++g) {
    // An absent group keeps an empty list, so the index still equals the group number.
    if (!t.groups[g]) continue;
    uint16_t count = (uint16_t)(t.groups[g][0] | (t.groups[g][1] << 8));
    for (uint16_t i = 0; i < count; ++i) groups[g].push_back(table_message(&t, g, i));
  }
  return groups;
}

}  // namespace orvex::build
