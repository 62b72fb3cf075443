/*
 * Hands the wizard's functions to the message box, data area, installation and program code as
 * hooks, so that control comes back up into the wizard whenever that code calls one of them.
 */
#include "wizard/window_hooks.h"

#include "base/user_prompt.h"
#include "engine/installation.h"
#include "engine/programs.h"
#include "package/data_area.h"
#include "wizard/button_bar.h"
#include "wizard/disk_prompt.h"
#include "wizard/message_box.h"
#include "wizard/message_pump.h"
#include "wizard/progress_display.h"

namespace {

// These tables are handed over by address, so they need static storage.
const DataAreaHooks data_area_hooks = {keep_windows_alive, ask_for_disk};
const InstallDisplay install_display = {show_progress, show_current_file};
const ProgramWait program_wait = {keep_windows_alive, enable_button_bar};

}  // namespace

void install_window_hooks() {
  set_message_box_hook(wizard_message_box);
  set_data_area_hooks(&data_area_hooks);
  set_install_display(&install_display);
  set_program_wait(&program_wait);
}
