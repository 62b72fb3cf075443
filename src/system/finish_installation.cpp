#include "system/finish_installation.h"

#include "engine/engine_state.h"
#include "engine/installation.h"
#include "engine/programs.h"
#include "package/data_area.h"

void finish_installation() {
  EngineState& s = engine_state;
  if (s.result_code != 0 || !s.installation_running)
    discard_temporary_files();
  else
    finish_pending_items();
  close_data_area();
  if (s.result_code == 0) {
    // The uninstall data with the shortcuts, the uninstall entry and the
    // stored folder are written here with the system-integration subsystem.
    run_programs(orvex::STAGE_1, RUN_ALL, true);
  }
  s.installation_running = 0;
}
