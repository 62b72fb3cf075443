// The floor of RunState: what every folder of the engine reads or fills.
// Each folder above adds its own part (package_state.h, engine_state.h,
// render_state.h, wizard_state.h); app/run_state.h joins them into the one
// process-wide record. A folder reaches the record through the reference
// to its own part, which sees its part and every part below it.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "base/path_ops.h"
#include "base/result_codes.h"
#include "base/switches.h"

// Values of wizard_command: the ids of the buttons that give them.
constexpr int COMMAND_NEXT = 1;
constexpr int COMMAND_CANCEL = 2;
constexpr int COMMAND_BACK = 1045;

struct BaseState : Switches {
  // Windows version class (one of orvex::OS_*) and its NT marks.
  uint32_t os_kind;
  bool is_nt;
  bool is_nt4;
  bool is_nt6;

  // Path buffers, allocated zero-filled by start-up (source_path, the
  // first, is among the switches).
  char* package_path;
  char* destination_dir;
  char* item_path;  // ITEM_PATH_SIZE bytes
  char* scratch_path;
  char* error_argument;
  char* uninstaller_path;
  char* uninstaller_dir;

  // Outcome of the run; error_argument takes the place of the message's %s.
  ResultCode result_code;
  int restart_state;
  bool user_aborted;
  int wizard_command;
};

extern BaseState& base_state;

// Copies a text (null: empty) into error_argument, cut to its 260 bytes.
void set_error_argument(const char* text);
