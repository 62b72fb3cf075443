// orvex-uninstall.exe: removes what the uninstall chain appended to its own
// file (or kept beside it, when it is signed) lists. The first process checks the chain and asks; a
// copy in the temporary folder removes, so that the uninstaller's file and folder can go too.
#include <windows.h>

#include <ole2.h>
#include <string.h>

#include "base/base_state.h"
#include "base/file_layer.h"
#include "base/safe_loading.h"
#include "base/screen_dpi.h"
#include "orvex/uninstall_format.h"
#include "uninstaller/handover.h"
#include "uninstaller/own_chain.h"
#include "uninstaller/progress_window.h"
#include "uninstaller/removal.h"
#include "uninstaller/uninstall_run.h"

using namespace orvex;

namespace {

void read_windows_version() {
  DWORD v = GetVersion();
  base_state.is_nt = (v & 0x80000000u) == 0;
  base_state.is_nt6 = base_state.is_nt && LOBYTE(LOWORD(v)) >= 6;
}

// The uninstaller's file and folder: the first process's own, or the one
// the copy received from it.
bool find_paths() {
  UninstallRun& u = uninstall_run;
  if (u.switches.copy && !receive_hand_over(u.original)) {
    // Typed by hand: no first process waits, and no file is the copy's to delete.
    u.switches.copy = false;
    return false;
  }
  if (!u.switches.copy && !copy_whole(u.original, PATH_SIZE, u.own_path)) return false;
  if (!copy_whole(u.base_dir, PATH_SIZE, u.original)) return false;
  char* cut = strrchr(u.base_dir, '\\');
  if (!cut) return false;
  *cut = 0;
  return true;
}

// The chain as a whole, and its plan, before anything is removed.
bool read_chain(RemovalStep** steps) {
  UninstallRun& u = uninstall_run;
  uint32_t size = 0;
  if (!load_own_chain(u.own_path, u.original, &u.chain_bytes, &size, u.chain_path)) return false;
  if (read_uninstall_chain(u.chain_bytes, size, &u.chain) != CHAIN_OK) {
    // Its texts may still be whole, for the message.
    read_chain_texts(u.chain_bytes, size, &u.chain);
    return false;
  }
  uint32_t room = u.chain.record_count ? u.chain.record_count : 1;
  return alloc_buffer(room * (uint32_t)sizeof(RemovalStep), steps) &&
         plan_removal(u.chain, u.base_dir, *steps);
}

bool confirmed() {
  const UninstallChain& chain = uninstall_run.chain;
  uint32_t bits = UNINSTALL_OPTION_CONFIRM;
  for (uint32_t i = chain.installation_count; i-- > 0;)
    if (chain.installations[i].has_options) {
      bits = chain.installations[i].option_bits;
      break;
    }
  return !(bits & UNINSTALL_OPTION_CONFIRM) ||
         ask(utext(UTEXT_CONFIRM), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

int remove_everything(const RemovalStep* steps) {
  UninstallRun& u = uninstall_run;
  if (!u.switches.quiet) open_progress_window(utext(UTEXT_TITLE));
  run_removal(steps, u.chain.record_count);
  // The first process ends with this code; only then can its file go.
  if (u.switches.copy) report_to_first_process(u.report.restart ? EXIT_RESTART : EXIT_REMOVED);
  remove_uninstaller();
  int code = u.report.restart ? EXIT_RESTART : EXIT_REMOVED;
  if (u.switches.copy) schedule_own_deletion();
  if (!u.switches.quiet) {
    char summary[REPORT_SIZE + 1024];
    compose_summary(u.report, utext(UTEXT_DONE), utext(UTEXT_INCOMPLETE), utext(UTEXT_RESTART),
                    summary, sizeof summary);
    ask(summary, MB_OK | (u.report.left ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
  }
  close_progress_window();
  return code;
}

int run() {
  UninstallRun& u = uninstall_run;
  DWORD n = GetModuleFileNameA(nullptr, u.own_path, PATH_SIZE);
  if (n == 0 || n >= PATH_SIZE) return EXIT_REFUSED;
  // A line it cannot read in full may mean anything: nothing is done, and
  // nothing is asked of a caller who may have meant /Q.
  if (!parse_switches(GetCommandLineA(), u.own_path, &u.switches)) return EXIT_REFUSED;
  RemovalStep* steps = nullptr;
  if (!find_paths() || !read_chain(&steps)) {
    if (!u.switches.quiet) ask(utext(UTEXT_DAMAGED), MB_OK | MB_ICONSTOP);
    if (u.switches.copy) {
      report_to_first_process(EXIT_REFUSED);
      schedule_own_deletion();
    }
    return EXIT_REFUSED;
  }
  if (!u.switches.copy) {
    if (!u.switches.quiet && (!confirmed() || !check_files_in_use())) return EXIT_CANCELLED;
    int code;
    if (hand_over(&code)) return code;
  }
  return remove_everything(steps);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  set_safe_search_order();
  read_windows_version();
  base_state.screen_dpi = read_screen_dpi();
  CoInitialize(nullptr);
  int code = run();
  CoUninitialize();
  return code;
}
