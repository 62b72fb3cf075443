/*
 * Shows the wizard's message boxes and answers its yes or no questions. wizard_message_box adds
 * owner and caption and passes on to show_message_box, which asks the system or, while a script is
 * set, takes the answer from there.
 */
#include "wizard/message_box.h"

#include "base/user_prompt.h"
#include "package/languages.h"
#include "wizard/wizard_state.h"

using namespace orvex;

static MessageBoxScript* active_script;

// Keeps the pointer, so the script must outlive its use; null brings back real boxes.
void set_message_box_script(MessageBoxScript* script) { active_script = script; }

int show_message_box(HWND owner, const char* text, const char* caption, UINT style) {
  MessageBoxScript* s = active_script;
  if (!s) return MessageBoxA(owner, text, caption, style);
  int answer = s->next < s->count ? s->answers[s->next] : default_box_answer(style);
  // Counts on past the last answer, so `next` ends as the number of boxes asked for.
  s->next++;
  if (s->record) s->record(s->context, text, caption, style, answer);
  return answer;
}

int wizard_message_box(const char* text, unsigned style) {
  const WizardState& s = wizard_state;
  HWND owner = s.wizard_dialog ? s.wizard_dialog : s.main_window;
  return show_message_box(owner, text, message_text(MT_GROUP_GENERAL, MSG_PRODUCT_TITLE), style);
}

bool confirm(uint32_t question, uint32_t information) {
  const char* text = message_text(MT_GROUP_GENERAL, question);
  // Through the seam, which logs them.
  if (*text && message_box(text, MB_ICONQUESTION | MB_YESNO) != IDYES) return false;
  if (information) {
    const char* info = message_text(MT_GROUP_GENERAL, information);
    if (*info) message_box(info, MB_ICONINFORMATION);
  }
  return true;
}
