#include "system/finish_installation.h"

#include "engine/engine_state.h"
#include "engine/installation.h"
#include "engine/item_folder.h"
#include "engine/programs.h"
#include "package/data_area.h"
#include "system/folder_store.h"
#include "system/shortcuts.h"
#include "system/uninstall_data.h"
#include "system/uninstall_entry.h"

namespace {

// What a completed installation leaves besides its files: the uninstall
// data with the shortcuts, the uninstall entry and, unless the package
// shows one page only, the chosen folder where a later run looks for it.
void integrate_installation() {
  EngineState& s = engine_state;
  if (s.uninstaller_path[0]) {
    write_uninstall_data();
    register_uninstall_entry();
  } else {
    create_shortcuts(INVALID_HANDLE_VALUE);
  }
  if (s.single_page_mode) return;
  store_folder_in_registry();
  store_folder_in_ini();
}

}  // namespace

void finish_installation() {
  EngineState& s = engine_state;
  // A run the user stopped ends here too, without a result code; it did not
  // install, so it leaves nothing else behind and its programs must not start.
  bool ran_to_end = s.installation_running && !s.user_aborted;
  if (s.result_code != RESULT_OK || !s.installation_running)
    discard_temporary_files();
  else
    finish_pending_items();
  release_item_folder();
  close_data_area();
  if (ran_to_end && s.result_code == RESULT_OK) {
    integrate_installation();
    run_programs(orvex::STAGE_1, RUN_ALL, true);
  }
  s.installation_running = false;
}
