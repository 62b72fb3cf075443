// The windows' part of RunState: the process instance, the main window, the
// wizard's windows that it talks to, and the screen. The comments name who
// writes each field.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "engine/engine_state.h"

struct RenderState : EngineState {
  HINSTANCE instance;  // start_up (app/start_up.cpp)
  // create_wizard (wizard/wizard_frame.cpp); close_windows (app/run_setup.cpp)
  // forgets it and the wizard's dialog.
  HWND main_window;
  HWND wizard_dialog;     // owner of message boxes while it exists; the wizard frame
  HWND button_bar;        // takes the wizard's commands (Cancel); wizard/button_bar.cpp
  uint32_t instance_key;  // start_up: key of the own file path, the answer to the instance query
  int screen_width;       // run_setup, before the command line
  int screen_height;
};

extern RenderState& render_state;
