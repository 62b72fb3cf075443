// The wizard's part of RunState: its windows, the page loop's position and
// the libraries its controls come from. The comments name who writes each
// field.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "render/render_state.h"

// Bits of button_mask.
constexpr uint32_t BUTTON_BACK = 0x1;
constexpr uint32_t BUTTON_NEXT = 0x2;
constexpr uint32_t BUTTON_CANCEL = 0x4;
constexpr uint32_t CANCEL_WITHOUT_CONFIRMATION = 0x100;

struct WizardState : RenderState {
  // The frame makes them (wizard_frame.cpp, initialise); each window's own
  // procedure forgets it when it goes (strips.cpp, wizard_frame.cpp).
  HWND banner_window;
  HWND panel_window;
  HWND page_window;  // page_base.cpp: the current page; the progress display writes into it
  HFONT wizard_font;
  // The page loop (page_loop.cpp).
  int current_page;      // page kind shown; -1 once the loop has ended
  int page_position;     // index into the active page sequence
  uint32_t button_mask;  // set_buttons (button_bar.cpp)
  int center_x;          // create_wizard: the screen centre, kept when the main window is made
  int center_y;

  // start_up's load_libraries (app/start_up.cpp); release_run_state frees them.
  HMODULE rich_edit_module;
  bool rich_edit_v2;
  HMODULE theme_module;
  HRESULT(WINAPI* set_theme_app_properties)(DWORD);
};

extern WizardState& wizard_state;
