#include "system/finish_installation.h"

#include "engine/engine_state.h"
#include "engine/installation.h"
#include "engine/programs.h"
#include "package/data_area.h"

void finish_installation() {
  EngineState& s = engine_state;
  // A run the user stopped ends here too, without a result code; it did not
  // install, so its programs must not start.
  bool ran_to_end = s.installation_running && !s.user_aborted;
  if (s.result_code != 0 || !s.installation_running)
    discard_temporary_files();
  else
    finish_pending_items();
  close_data_area();
  // The uninstall data, the shortcuts, the uninstall entry and the stored
  // folder come here with the system-integration subsystem, before the
  // programs of the first stage; the page loop then moves to the finish page.
  if (ran_to_end && s.result_code == 0) run_programs(orvex::STAGE_1, RUN_ALL, true);
  s.installation_running = 0;
}
