#include "app/start_language.h"

#include "app/run_state.h"
#include "package/language_choice.h"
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
  int language = s.default_language;
  if (!s.language_choice) return language;
  uint16_t flags = language_choice_flags(s.language_choice);
  LANGID user = (flags & LANGUAGE_MATCH_USER) ? user_language() : 0;
  language = match_language(s.language_choice, s.language_count, user, GetACP(), language);
  if (flags & LANGUAGE_DIALOG) language = choose_language(language);
  return language;
}
