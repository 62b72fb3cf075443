#include "package/languages.h"

#include <string.h>

#include "app/run_state.h"
#include "engine/item_list.h"
#include "orvex/format.h"
#include "package/byte_order.h"
#include "package/file_layer.h"
#include "package/message_lookup.h"
#include "wizard/message_box.h"

using namespace orvex;

bool prepare_message_table(int index) {
  return alloc_zeroed(PATH_SIZE, &run_state.language_dirs[index]) != 0;
}

void select_language(int index) {
  RunState& s = run_state;
  if (s.current_language >= 0 && s.language_dirs[s.current_language])
    memcpy(s.language_dirs[s.current_language], s.destination_dir, PATH_SIZE);
  s.current_language = index;
  const LanguageSlot& slot = s.languages[index];
  s.active_messages = slot.messages;
  s.active_messages_size = slot.messages_size;
  s.item_count = item_list_count(slot.items);
  s.first_item = item_list_first(slot.items);
  if (s.language_dirs[index]) memcpy(s.destination_dir, s.language_dirs[index], PATH_SIZE);
}

const char* message_text(uint32_t group, uint32_t index) {
  return lookup_message(run_state.active_messages, run_state.active_messages_size, group, index);
}

int message_box(const char* text, UINT style) {
  HWND owner = run_state.wizard_dialog ? run_state.wizard_dialog : run_state.main_window;
  return show_message_box(owner, text, message_text(MT_GROUP_GENERAL, 0), style);
}

int confirm(uint32_t question, uint32_t information) {
  const char* text = message_text(MT_GROUP_GENERAL, question);
  if (*text && message_box(text, MB_ICONQUESTION | MB_YESNO) != IDYES) return 0;
  if (information) {
    const char* info = message_text(MT_GROUP_GENERAL, information);
    if (*info) message_box(info, MB_ICONINFORMATION);
  }
  return 1;
}
