#include "app/run_setup.h"

#include "app/architecture.h"
#include "app/command_line.h"
#include "app/exit_codes.h"
#include "app/package_source.h"
#include "app/relaunch.h"
#include "app/resume.h"
#include "app/run_log.h"
#include "app/run_state.h"
#include "app/silent_run.h"
#include "app/start_language.h"
#include "app/start_up.h"
#include "base/copy_folder.h"
#include "base/install_log.h"
#include "base/path_ops.h"
#include "base/safe_loading.h"
#include "base/screen_dpi.h"
#include "base/user_prompt.h"
#include "engine/destination.h"
#include "engine/programs.h"
#include "package/languages.h"
#include "package/package_reader.h"
#include "render/main_window.h"
#include "system/default_folder.h"
#include "wizard/dialogs.h"
#include "wizard/markup_display.h"
#include "wizard/message_pump.h"
#include "wizard/page_loop.h"
#include "wizard/wizard_frame.h"

using namespace orvex;

namespace {

constexpr DWORD STAP_ALLOW_NONCLIENT = 1;
constexpr int RESTART_ACCEPTED = 16;
// rundll32's full path, its switches and an item path.
constexpr uint32_t SCREEN_SAVER_COMMAND_SIZE = PATH_SIZE + ITEM_PATH_SIZE + 48;

// Only window frames are themed unless the package asks for themed controls.
void apply_visual_styles() {
  RunState& s = run_state;
  if (!s.setup_header || !s.set_theme_app_properties) return;
  if (!(s.header.flags2 & HDR2_THEMED_CONTROLS)) s.set_theme_app_properties(STAP_ALLOW_NONCLIENT);
}

void install_screen_saver() {
  RunState& s = run_state;
  if (s.single_page_mode || s.result_code != RESULT_OK || !s.screen_saver_item) return;
  resolve_destination((ItemRecord)s.screen_saver_item);
  if (!s.item_path[0]) return;
  // The control panel would open its window to choose it.
  if (s.silent_mode) {
    log_line("screen saver %s: not chosen in a silent run", s.item_path);
    return;
  }
  char rundll32[PATH_SIZE];
  if (!system_program_path(rundll32, sizeof rundll32, "rundll32.exe")) return;
  char command[SCREEN_SAVER_COMMAND_SIZE];
  // rundll32 hands the rest of the line to the control panel whole: no
  // quotes around the screen saver's path; its own path is quoted.
  wsprintfA(command, "\"%s\" desk.cpl,InstallScreenSaver %s", rundll32, s.item_path);
  WinExec(command, SW_SHOWNORMAL);
}

// After the page loop: the screen saver; when a restart is needed, the copy
// that starts the programs left for after it, and the restart question.
void closing_actions(int show_command) {
  RunState& s = run_state;
  install_screen_saver();
  if (s.main_window) ShowWindow(s.main_window, SW_HIDE);
  if (s.restart_state == 0 || s.result_code != RESULT_OK) return;
  if (!s.single_page_mode && !s.user_aborted && needs_resume_after_restart())
    relaunch(show_command, RELAUNCH_AFTER_RESTART);
  // A silent run never restarts Windows: the exit code tells of the need.
  if (s.silent_mode) return;
  if (ask_for_restart() && !s.single_page_mode) s.restart_state = RESTART_ACCEPTED;
}

void close_windows() {
  RunState& s = run_state;
  if (!s.main_window) return;
  DestroyWindow(s.main_window);
  if (s.restart_state != RESTART_ACCEPTED) wait_for_quit();
  s.main_window = nullptr;
  s.wizard_dialog = nullptr;
}

void programs_at_the_end() {
  const RunState& s = run_state;
  if (s.single_page_mode || s.restart_state != 0 || s.user_aborted || s.result_code != RESULT_OK)
    return;
  run_programs(STAGE_3, RUN_ALL, true);
  // The launch option belongs to the finish page, which a silent run does
  // not show: nobody is there to use the product now.
  if (s.launch_at_end && !s.silent_mode) run_programs(STAGE_4, RUN_PROGRAMS, true);
}

// A setup on a removable or CD-ROM drive continues from a copy on the hard
// disk, so that the disk may be changed while the copy reads on.
bool handed_to_copy(int show_command) {
  const RunState& s = run_state;
  if (s.is_temp_copy || s.no_relaunch || !started_from_removable_media()) return false;
  return relaunch(show_command, RELAUNCH_NOW);
}

// The language (/I, else the package's choice, which may ask the user) and
// the folder (/T) a run starts with; false when /I names a language the
// package does not have. `dialog_closed`: the user left the language dialog.
bool begin_in_start_language(bool* dialog_closed) {
  RunState& s = run_state;
  int language = starting_language();
  if (language == LANGUAGE_DIALOG_CLOSED) {
    log_line("the language dialog was closed: nothing installed");
    *dialog_closed = true;
    return true;
  }
  if (language < 0) {
    if (s.start_language_number > 0)
      log_line("no language %d in the package", s.start_language_number);
    else
      log_line("/I without a language number");
    return false;
  }
  if (language != s.current_language) select_language(language);
  if (s.target_given) copy_whole(s.destination_dir, PATH_SIZE, s.target_dir);
  log_package();
  return true;
}

// The run from the package load to the end programs; false when a phase
// could not start (else the outcome is in result_code).
bool run_phases(int show_command) {
  RunState& s = run_state;
  if (!register_main_window_class()) return false;
  if (handed_to_copy(show_command)) return true;
  if (!load_package() || !accept_architecture()) return false;
  find_default_folders();
  bool dialog_closed = false;
  if (!begin_in_start_language(&dialog_closed)) return false;
  if (dialog_closed) return true;  // nothing installed: the user left
  if (s.silent_mode) {
    run_silently();
  } else {
    apply_visual_styles();
    if (!create_wizard()) return false;
    run_wizard();
  }
  closing_actions(show_command);
  close_windows();
  programs_at_the_end();
  return true;
}

// Windows restarts when the user accepted it; on NT the shutdown privilege
// is enabled first.
void restart_windows() {
  if (!run_state.is_nt) {
    ExitWindowsEx(EWX_REBOOT, 0);
    return;
  }
  HANDLE token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return;
  TOKEN_PRIVILEGES privileges = {};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid))
    AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
  CloseHandle(token);
  ExitWindowsEx(EWX_REBOOT, 0);
}

}  // namespace

int run_setup(HINSTANCE instance, const char* command_line, int show_command) {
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
  s.screen_dpi = read_screen_dpi();
  parse_command_line(command_line, s);
  // A log that was asked for and cannot be had ends the run before it
  // does anything.
  if (s.log_given && !open_install_log(s.log_path)) {
    release_run_state();
    return EXIT_LOG_UNAVAILABLE;
  }
  log_run_start(command_line);
  // Nobody is asked in a silent run: every box takes its default answer.
  if (s.silent_mode) set_message_box_hook(nullptr);
  if (s.is_temp_copy) {
    // A copy in the temporary folder goes at the next restart, with its
    // folder when it has one of its own.
    char own[ITEM_PATH_SIZE] = {};
    GetModuleFileNameA(nullptr, own, ITEM_PATH_SIZE - 1);
    remove_copy(own, false);
  }
  bool ran = package_source_accepted() &&
             (s.resume_language_number ? resume_after_restart() : run_phases(show_command));
  int exit_code = ran ? s.result_code : EXIT_NOT_STARTED;
  if (s.restart_state != 0) exit_code = EXIT_RESTART_NEEDED;
  log_run_end(ran, exit_code);
  if (s.restart_state == RESTART_ACCEPTED) log_line("Windows restarts now");
  close_install_log();
  if (s.package_loaded) release_package();
  release_run_state();
  if (s.restart_state == RESTART_ACCEPTED) restart_windows();
  return exit_code;
}
