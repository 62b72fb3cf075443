#include "engine/install_errors.h"

#include <windows.h>

#include "base/file_layer.h"
#include "base/message_format.h"
#include "base/result_codes.h"
#include "base/user_prompt.h"
#include "engine/engine_state.h"
#include "package/languages.h"

bool report_checksum_error() {
  EngineState& s = engine_state;
  if (s.accept_damaged) return true;
  char* text = nullptr;
  if (alloc_buffer(QUESTION_SIZE, &text)) {
    fill_message(text, QUESTION_SIZE,
                 message_text(orvex::MT_GROUP_GENERAL, orvex::MSG_CHECKSUM_QUESTION), s.item_path);
    // Asked even when the text is empty: damaged data is never taken
    // silently, and a silent run (nobody to ask) takes it only with /R.
    int answer = s.silent_mode ? answer_without_asking(text, MB_YESNO, IDNO)
                               : message_box(text, MB_YESNO | MB_ICONQUESTION);
    free_buffer(&text);
    if (answer == IDYES) return true;
  }
  s.result_code = RESULT_CHECKSUM;
  set_error_argument(s.item_path);
  return false;
}
