// The installation's part of RunState; the comments name who writes each
// field.
#pragma once
#include <stdint.h>

#include "package/package_state.h"

struct EngineState : PackageState {
  // Set by resolve_destination (destination.cpp) when it refused the
  // item's path: too long, or leading out of its folder (item_path is then
  // empty); the start of the refused path is kept for the report.
  bool destination_refused;
  char refused_destination[PATH_SIZE];

  // The walk over the items: start_installation and take_next_item
  // (installation.cpp).
  ItemRecord next_item;
  int item_index;  // -1 before the first record
  // start_installation sets it; abort_installation and finish_installation
  // (system/finish_installation.cpp) clear it.
  bool installation_running;
  // The folder was validated in this run: the directory page (accept; set_up
  // clears it) or start_installation.
  bool directory_accepted;
  // make_item_folders (item_folder.cpp); release_item_folder closes the handle.
  char folder_made[PATH_SIZE];       // the last destination folder this installation made
  HANDLE item_folder;                // folder_made, open to name files in it; null: none
  const uint8_t* screen_saver_item;  // install_file: the item installed as screen saver
  // check_disk_space (folder_checks.cpp): the last space check met
  // read-only files to replace.
  bool readonly_targets;
  int launch_counter;  // store_run_once_command: the next RunOnce value number to try; only grows
  // prepare_uninstaller (installation.cpp): the uninstaller of this run
  // carries a certificate table, so its chain lies in the file beside it
  // (base/chain_file.h); write_uninstall_data completes it there.
  bool chain_beside_uninstaller;
};

extern EngineState& engine_state;
