#include "system/finish_installation.h"

#include <windows.h>

#include "app/run_state.h"
#include "engine/installation.h"
#include "engine/item_list.h"
#include "package/data_area.h"
#include "package/file_layer.h"

void discard_temporary_files() {
  RunState& s = run_state;
  ItemRecord record = s.first_item;
  for (uint32_t i = 0; i < s.item_count; ++i, record = next_record(record)) {
    char* temp = item_temp_path(record);
    if (!temp) continue;
    DeleteFileA(temp);
    set_item_temp_path(record, nullptr);
    free_buffer(&temp);
  }
}

void finish_installation() {
  RunState& s = run_state;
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
