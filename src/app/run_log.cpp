/*
 * Writes the log lines about the whole run from run_state, which it only reads. run_setup calls
 * log_run_start once the options are parsed and the log, if asked for, is open, and log_run_end
 * before the log closes; log_package runs in between, after the starting language is selected.
 */
#include "app/run_log.h"

#include "app/run_state.h"
#include "app/version_class.h"
#include "base/file_layer.h"
#include "base/install_log.h"
#include "orvex/version.h"
#include "wizard/dialogs.h"

void log_run_start(const char* command_line) {
  const RunState& s = run_state;
  log_line("Orvex setup engine %s: %s", orvex::ORVEX_VERSION, s.source_path);
  log_line("command line: %s", command_line ? command_line : "");
  // The low byte is the major version, the next the minor; a set top bit marks Windows 9x, logged
  // as build 0. 0x0A280105 gives 5.1, build 2600.
  DWORD v = GetVersion();
  log_line("Windows %s (%u.%u, build %u)", windows_class_name(s.os_kind), LOBYTE(LOWORD(v)),
           HIBYTE(LOWORD(v)), v & 0x80000000u ? 0 : HIWORD(v));
}

void log_package() {
  const RunState& s = run_state;
  HANDLE file = open_file(s.package_path, READ_MODE);
  log_line("package %s: %lu bytes", s.package_path, (unsigned long)file_size(file));
  close_file(file);
  const char* product = s.active_messages ? s.active_messages->product_name : nullptr;
  // current_language counts from 0, so the first language is logged as 1.
  log_line("language %d of %d: %s", s.current_language + 1, s.language_count,
           product ? product : "");
}

void log_run_end(bool ran, int exit_code) {
  const RunState& s = run_state;
  if (s.user_aborted && s.result_code == RESULT_OK) log_line("stopped by the user");
  if (!ran) {
    log_line("not started: no usable package, language or window");
  } else if (s.result_code != RESULT_OK) {
    char reason[ERROR_TEXT_SIZE];
    format_error_message(reason, (uint32_t)s.result_code);
    log_line("result %d: %.900s", (int)s.result_code, reason);
  } else {
    log_line("result 0");
  }
  log_line("restart needed: %s", s.restart_state ? "yes" : "no");
  log_line("exit code %d", exit_code);
}
