// The floor of RunState: what every folder of the engine reads or fills.
// Each folder above adds its own part (package_state.h, engine_state.h,
// render_state.h, wizard_state.h); app/run_state.h joins them into the one
// process-wide record. A folder reaches the record through the reference
// to its own part, which sees its part and every part below it. The
// comments name who writes each field; everyone else reads it.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "base/path_ops.h"
#include "base/result_codes.h"
#include "base/setup_switches.h"
#include "orvex/controls.h"

// Values of wizard_command: the ids of the buttons that give them.
constexpr int COMMAND_NEXT = orvex::ID_NEXT;
constexpr int COMMAND_CANCEL = orvex::ID_CANCEL;
constexpr int COMMAND_BACK = orvex::ID_BACK;

struct BaseState : Switches {
  // Windows version class (one of orvex::OS_*) and its NT marks (0 or 1):
  // start-up (app/start_up.cpp, classify_version); the uninstaller's main
  // sets the NT marks its own way. The marks are int, like the switches
  // above them: the uninstaller that every package carries is built on
  // this layout.
  uint32_t os_kind;
  int is_nt;
  int is_nt4;
  int is_nt6;
  // A 64-bit product on 64-bit Windows (1): the run writes the registry's
  // 64-bit view and reaches the native folders (base/native_view.h).
  // Set by accept_architecture (app/architecture.cpp) once the package
  // asks for it; the uninstaller sets it for each installation it undoes.
  int native_64;
  // 1 while resolve_destination (engine/destination.cpp) resolves a
  // 32-bit part of such a product: its path variables name the 32-bit folders.
  int part_32;

  // Path buffers of PATH_SIZE bytes, allocated zero-filled by start-up
  // (allocate_paths) and freed by release_run_state (source_path, the
  // first, is among the switches).
  char* package_path;  // load_package and open_data_area: a copy of source_path
  // The destination folder. As given until validate_directory checks it:
  // the language's default (system/default_folder.cpp, select_language),
  // the directory page's typing and browsing (wizard/directory_page.cpp).
  // validate_directory (engine/folder_checks.cpp) leaves it absolute, with
  // a trailing backslash once accepted, and every later reader takes it in
  // that form; a reader that wants it without the backslash (shown, stored,
  // a program's current folder) strips a copy of its own.
  char* destination_dir;
  char* item_path;  // ITEM_PATH_SIZE bytes: the current item's path, by resolve_destination
  // One task at a time: during an install step the item's temporary file
  // (create_temp_file, engine/item_folder.cpp); else its caller's own
  // (browsing, the folder lookup, a document's short name, the relaunch copy).
  char* scratch_path;
  char* error_argument;    // set_error_argument only
  char* uninstaller_path;  // prepare_uninstaller (engine/installation.cpp)
  char* uninstaller_dir;   // prepare_uninstaller, with a trailing backslash

  // Outcome of the run; error_argument takes the place of the message's %s.
  // result_code: the installation (engine/installation.cpp, item_folder.cpp,
  // install_errors.cpp), the data area (package/data_area.cpp), the disk
  // prompt and the finish page (wizard/disk_prompt.cpp, installation_pages.cpp).
  ResultCode result_code;
  // 0; 1, a restart is needed (the installation, existing_files.cpp, and
  // the finish page when it has the restart question; it clears it after a
  // failure); 16, the restart was accepted (closing_actions, app/run_setup.cpp).
  int restart_state;
  // The wizard, when the user stopped the run (button_bar.cpp,
  // installation_pages.cpp, disk_prompt.cpp).
  bool user_aborted;
  // The command the page loop acts on: the button bar, the frame, the main
  // window, the message pump and the pages; page_loop.cpp clears it.
  int wizard_command;

  // The DPI the windows are laid out at (base/screen_dpi.h): run_setup with
  // the screen size, the uninstaller's main; 0 until then (counts as 96).
  int32_t screen_dpi;
};

extern BaseState& base_state;

// Copies a text (null: empty) into error_argument, cut to its 260 bytes.
void set_error_argument(const char* text);
