// The installation's part of RunState.
#pragma once
#include <stdint.h>

#include "package/package_state.h"

struct EngineState : PackageState {
  // Set by resolve_destination when it refused the item's path: too long,
  // or leading out of its folder (item_path is then empty); the start of
  // the refused path is kept for the report.
  bool destination_refused;
  char refused_destination[PATH_SIZE];

  ItemRecord next_item;
  int item_index;  // -1 before the first record
  bool installation_running;
  bool directory_accepted;
  char folder_made[PATH_SIZE];  // the last destination folder this installation made
  HANDLE item_folder;           // folder_made, open to name files in it; null: none
  const uint8_t* screen_saver_item;
  bool readonly_targets;  // the last space check met read-only files to replace
  int launch_counter;    // the next RunOnce value number to try; only grows
};

extern EngineState& engine_state;
