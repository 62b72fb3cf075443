/*
 * Runs the installation to its end, skipping the steps and the finish when starting fails.
 */
#include "wizard/install_without_progress.h"

#include "engine/installation.h"
#include "system/finish_installation.h"
#include "wizard/message_pump.h"

void install_without_progress() {
  if (!start_installation()) return;
  while (install_step()) keep_windows_alive();
  finish_installation();
}
