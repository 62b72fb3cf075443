#include "app/start_language.h"

#include "app/run_state.h"
#include "package/language_choice.h"
#include "package/languages.h"
#include "wizard/language_dialog.h"

using namespace orvex;

namespace {

// The language of the user's interface where Windows has one (2000 and
// later, looked up at run time), else the user's default language.
LANGID user_language() {
  typedef LANGID(WINAPI * UiLanguage)();
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  UiLanguage ui =
      kernel ? (UiLanguage)(void*)GetProcAddress(kernel, "GetUserDefaultUILanguage") : nullptr;
  return ui ? ui() : GetUserDefaultLangID();
}

}  // namespace

int starting_language() {
  const RunState& s = run_state;
  int language = start_language();
  if (language < 0 || s.start_language_number > 0 || !s.language_choice) return language;
  uint16_t flags = language_choice_flags(s.language_choice);
  LANGID user = (flags & LANGUAGE_MATCH_USER) ? user_language() : 0;
  language = match_language(s.language_choice, s.language_count, user, GetACP(), language);
  if ((flags & LANGUAGE_DIALOG) && !s.silent_mode) {
    language = choose_language(language);
    if (language < 0) return LANGUAGE_DIALOG_CLOSED;
  }
  return language;
}
