#include "app/run_flow.h"
#include "app/run_state.h"
#include "package/package_reader.h"
#include "render/main_window.h"
#include "wizard/message_pump.h"

namespace {

constexpr DWORD STAP_ALLOW_NONCLIENT = 1;

// Only window frames are themed unless the package asks for themed controls.
void apply_visual_styles() {
  RunState& s = run_state;
  if (!s.setup_header || !s.set_theme_app_properties) return;
  if (!(s.header.flags2 & orvex::HDR2_THEMED_CONTROLS))
    s.set_theme_app_properties(STAP_ALLOW_NONCLIENT);
}

// The run from the package load to the end programs; false when a phase
// could not start (else the outcome is in result_code).
bool run_phases() {
  RunState& s = run_state;
  if (!register_main_window_class()) return false;
  if (!load_package()) return false;
  apply_visual_styles();
  if (s.main_window) {
    DestroyWindow(s.main_window);
    if (s.restart_state != 16) wait_for_quit();
    s.main_window = nullptr;
    s.wizard_dialog = nullptr;
  }
  return true;
}

}  // namespace

int run_setup(HINSTANCE instance, const char* command_line, int show_command) {
  (void)command_line;
  (void)show_command;
  reset_run_state();
  if (!start_up(instance)) {
    // A second instance ends quietly; a start-up that found no memory fails.
    if (run_state.another_instance) return 0;
    release_run_state();
    return -1;
  }
  RunState& s = run_state;
  s.screen_width = GetSystemMetrics(SM_CXSCREEN);
  s.screen_height = GetSystemMetrics(SM_CYSCREEN);
  bool ran = run_phases();
  if (s.package_loaded) release_package();
  release_run_state();
  int exit_code = ran ? s.result_code : -1;
  if (s.restart_state != 0) exit_code = -2;
  return exit_code;
}
