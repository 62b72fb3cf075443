/*
 * Asks for a missing disk and tells the caller whether to try again. True means another attempt,
 * without a check here that the disk is in; false means a silent run or a confirmed stop.
 */
#include "wizard/disk_prompt.h"

#include "base/install_log.h"
#include "base/message_format.h"
#include "base/result_codes.h"
#include "base/user_prompt.h"
#include "engine/installation.h"
#include "package/languages.h"
#include "wizard/message_box.h"
#include "wizard/wizard_state.h"

using namespace orvex;

namespace {

constexpr unsigned PROMPT_SIZE = 1024;

}  // namespace

bool ask_for_disk(int number) {
  WizardState& s = wizard_state;
  // Nobody is there to change the disk: the volume counts as missing.
  if (s.silent_mode) {
    log_line("disk %d missing: no prompt in a silent run", number);
    return false;
  }
  char text[PROMPT_SIZE];
  const char* prompt = message_text(MT_GROUP_GENERAL, MSG_DISK_PROMPT);
  fill_message_number(text, sizeof text, prompt, number);
  if (*prompt && message_box(text, MB_ICONINFORMATION | MB_OKCANCEL) == IDOK) return true;
  // Reached by Cancel or when the prompt text is empty. Declining to stop returns true, so the
  // caller tries the disk again.
  if (!confirm(MSG_STOP_QUESTION, 0)) return true;
  s.wizard_command = COMMAND_CANCEL;
  s.result_code = RESULT_STOPPED;
  abort_installation();
  s.user_aborted = true;
  return false;
}
