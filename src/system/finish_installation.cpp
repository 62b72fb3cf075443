#include "system/finish_installation.h"

#include "engine/engine_state.h"
#include "engine/installation.h"
#include "package/data_area.h"

void finish_installation() {
  EngineState& s = engine_state;
  if (s.result_code != 0 || !s.installation_running)
    discard_temporary_files();
  else
    finish_pending_items();
  close_data_area();
  // The uninstall data, the shortcuts, the uninstall entry, the stored
  // folder, the programs of the first stage and the move to the finish page
  // follow here with the system-integration and wizard subsystems.
  s.installation_running = 0;
}
