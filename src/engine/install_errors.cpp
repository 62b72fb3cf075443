#include "engine/install_errors.h"

#include <windows.h>

#include "app/run_state.h"
#include "package/data_area.h"
#include "package/file_layer.h"
#include "package/languages.h"
#include "package/message_format.h"

int report_checksum_error() {
  RunState& s = run_state;
  if (s.accept_damaged) return 1;
  char* text = nullptr;
  if (alloc_buffer(QUESTION_SIZE, &text)) {
    fill_message(text, QUESTION_SIZE,
                 message_text(orvex::MT_GROUP_GENERAL, MSG_CHECKSUM_QUESTION), s.item_path);
    // Asked even when the text is empty: damaged data is never taken silently.
    int answer = message_box(text, MB_YESNO | MB_ICONQUESTION);
    free_buffer(&text);
    if (answer == IDYES) return 1;
  }
  s.result_code = RESULT_CHECKSUM;
  set_error_argument(s.item_path);
  return 0;
}
