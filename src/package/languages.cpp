/*
 * Prepares each loaded message table and switches the active language, keeping the table, item
 * list and destination folder in package_state in step.
 */
#include "package/languages.h"

#include <string.h>

#include "base/file_layer.h"
#include "package/item_list.h"
#include "package/package_state.h"

bool prepare_message_table(int index) {
  PackageState& s = package_state;
  LanguageSlot& slot = s.languages[index];
  if (!resolve_table_texts(slot.messages, slot.messages_size, &slot.table)) return false;
  if (!alloc_zeroed(PATH_SIZE, &s.language_dirs[index])) return false;
  resolve_table_groups(&slot.table);
  complete_page_sequence(slot.table.page_sequence);
  return true;
}

int start_language() {
  const PackageState& s = package_state;
  int number = s.start_language_number;
  if (number == 0) return s.default_language;
  // /I counts from 1: with two languages, 2 gives index 1 and 3 gives -1, which select_language
  // must not receive.
  return number >= 1 && number <= s.language_count ? number - 1 : -1;
}

void select_language(int index) {
  PackageState& s = package_state;
  // Save before current_language changes, or the folder would land in the wrong slot. A slot still
  // empty clears destination_dir when its language is selected.
  if (s.current_language >= 0 && s.language_dirs[s.current_language])
    memcpy(s.language_dirs[s.current_language], s.destination_dir, PATH_SIZE);
  s.current_language = index;
  const LanguageSlot& slot = s.languages[index];
  s.active_messages = &slot.table;
  s.item_count = item_list_count(slot.items);
  s.first_item = item_list_first(slot.items);
  if (s.language_dirs[index]) memcpy(s.destination_dir, s.language_dirs[index], PATH_SIZE);
}

const char* message_text(uint32_t group, uint32_t index) {
  return table_message(package_state.active_messages, group, index);
}
