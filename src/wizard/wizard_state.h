// The wizard's part of RunState: its windows and the libraries its
// controls come from.
#pragma once
#include <windows.h>

#include "render/render_state.h"

struct WizardState : RenderState {
  HWND wizard_dialog;
  HWND page_window;  // the current page; the progress display writes into it
  HMODULE rich_edit_module;
  int rich_edit_v2;
  HMODULE theme_module;
  HRESULT(WINAPI* set_theme_app_properties)(DWORD);
};

extern WizardState& wizard_state;
