/*
 * Holds the one record of the run and sets and releases it. The references below name the same
 * object through its parts, so a value written through one is seen through the others.
 * reset_run_state comes before start_up, release_run_state after the last use of the paths.
 */
#include "app/run_state.h"

#include <ole2.h>
#include <string.h>

#include "app/version_class.h"
#include "base/file_layer.h"
#include "wizard/markup_display.h"

RunState run_state;
BaseState& base_state = run_state;
PackageState& package_state = run_state;
EngineState& engine_state = run_state;
RenderState& render_state = run_state;
WizardState& wizard_state = run_state;

void reset_run_state() {
  memset((void*)&run_state, 0, sizeof run_state);
  run_state.os_kind = orvex::OS_WIN95;
  run_state.launch_at_end = 1;
  run_state.current_language = -1;
  run_state.current_page = -1;
  run_state.single_page = 0xFFFF;
  // A zero handle would not compare equal to INVALID_HANDLE_VALUE, the mark for no file.
  run_state.data_handle = INVALID_HANDLE_VALUE;
  run_state.source_guard = INVALID_HANDLE_VALUE;
}

// Leaves restart_state alone: run_setup still reads it afterwards.
void release_run_state() {
  RunState& s = run_state;
  char** paths[] = {&s.source_path,  &s.package_path,   &s.destination_dir,  &s.item_path,
                    &s.scratch_path, &s.error_argument, &s.uninstaller_path, &s.uninstaller_dir};
  for (char** p : paths) free_buffer((void**)p);
  close_file(s.source_guard);
  s.source_guard = INVALID_HANDLE_VALUE;
  release_links();
  if (s.rich_edit_module) FreeLibrary(s.rich_edit_module);
  s.rich_edit_module = nullptr;
  if (s.theme_module) FreeLibrary(s.theme_module);
  s.theme_module = nullptr;
  s.set_theme_app_properties = nullptr;
  OleUninitialize();
}
