#include "app/silent_run.h"

#include "app/run_state.h"
#include "base/install_log.h"
#include "base/user_prompt.h"
#include "engine/folder_checks.h"
#include "engine/installation.h"
#include "engine/programs.h"
#include "orvex/message_table_format.h"
#include "orvex/pages.h"
#include "orvex/setup_header_format.h"
#include "package/languages.h"
#include "system/finish_installation.h"
#include "wizard/message_pump.h"
#include "wizard/page_loop.h"
#include "wizard/progress_window.h"
#include "wizard/wizard_frame.h"

using namespace orvex;

namespace {

constexpr uint32_t MSG_READ_ONLY_QUESTION = 7;  // (7, 7)
constexpr uint32_t MSG_NOT_ENOUGH_SPACE = 11;   // (7, 11)
constexpr uint32_t MSG_RESTART_REQUEST = 9;     // (6, 9): the finish page asks for a restart

bool fail(ResultCode code) {
  run_state.result_code = code;
  set_error_argument(run_state.destination_dir);
  return false;
}

// The directory page's checks on the folder: a missing one is made (its
// question answered Yes), an invalid one fails with its code. Too little
// room fails before anything is written: the installation would stop
// half-way. Files to replace that are write-protected are replaced (the
// confirmation page's question answered Yes).
bool accept_destination() {
  RunState& s = run_state;
  ResultCode folder = validate_directory();
  if (folder != RESULT_OK) return fail(folder);
  if (check_disk_space()) {
    answer_without_asking(message_text(MT_GROUP_GENERAL, MSG_NOT_ENOUGH_SPACE), MB_YESNO, IDNO);
    return fail(RESULT_NO_DISK_SPACE);
  }
  const char* read_only = message_text(MT_GROUP_GENERAL, MSG_READ_ONLY_QUESTION);
  if (s.readonly_targets && *read_only) message_box(read_only, MB_ICONQUESTION | MB_YESNO);
  s.directory_accepted = true;
  return true;
}

void install_in_one_go(bool shown) {
  if (!start_installation()) return;
  while (install_step())
    if (shown) keep_windows_alive();
  finish_installation();
}

// What the finish page does with the outcome, when the sequence shows it:
// the restart it asks for, the programs of the second stage. A file that
// could not be replaced fails the run in any case.
void finish_page_effects() {
  RunState& s = run_state;
  if (s.result_code == RESULT_OK && any_item_not_replaced()) s.result_code = RESULT_ACCESS_DENIED;
  if (s.result_code == RESULT_OK && sequence_shows(PAGE_FINISH)) {
    if (*message_text(PAGE_FINISH, MSG_RESTART_REQUEST)) s.restart_state = 1;
    run_programs(STAGE_2, RUN_ALL, true);
  }
  // A failed run reports its failure, not the restart.
  if (s.result_code != RESULT_OK) s.restart_state = 0;
}

}  // namespace

void run_silently() {
  RunState& s = run_state;
  if (s.single_page_mode) {
    log_line("a package of a single page installs nothing");
    return;
  }
  bool progress = s.silent_mode == SILENT_PROGRESS;
  // The progress shows in a window of its own, never over a background.
  if (progress) s.header.flags &= ~HDR_BACKGROUND_WINDOW;
  if (!accept_destination()) return;
  if (progress && sequence_shows(PAGE_INSTALLATION) && create_wizard()) {
    run_installation_page();
  } else {
    install_in_one_go(progress && open_progress_window());
  }
  finish_page_effects();
}
