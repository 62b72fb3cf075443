// The windows' part of RunState: the process instance, the main window, the
// wizard's windows that it talks to, and the screen.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "engine/engine_state.h"

struct RenderState : EngineState {
  HINSTANCE instance;
  HWND main_window;
  HWND wizard_dialog;  // owner of message boxes while it exists
  HWND button_bar;     // takes the wizard's commands (Cancel)
  uint32_t instance_key;  // key of the own file path, the answer to the instance query
  int screen_width;
  int screen_height;
};

extern RenderState& render_state;
