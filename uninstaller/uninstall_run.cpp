#include "uninstaller/uninstall_run.h"

#include "base/base_state.h"
#include "uninstaller/uninstall_texts.h"

UninstallRun uninstall_run;

// The engine's floor code (restart requests, registration) reads the
// Windows version marks from here.
static BaseState uninstall_base;
BaseState& base_state = uninstall_base;

const char* utext(int which) {
  return uninstall_text(uninstall_run.chain, (orvex::UninstallText)which);
}

int ask(const char* text, UINT style) {
  return MessageBoxA(uninstall_run.window, text, utext(orvex::UTEXT_TITLE),
                     style | MB_SETFOREGROUND);
}
