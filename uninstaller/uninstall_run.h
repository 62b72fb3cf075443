// The one record of an uninstaller run.
#pragma once
#include <windows.h>

#include "base/path_ops.h"
#include "uninstaller/chain_reader.h"
#include "uninstaller/removal_report.h"
#include "uninstaller/uninstall_switches.h"

// Exit codes of the uninstaller.
enum UninstallExit : int {
  EXIT_REMOVED = 0,
  EXIT_CANCELLED = 1,
  EXIT_RESTART = 2,    // removed; some of it goes at the next restart
  EXIT_REFUSED = 3,    // the chain is damaged or incomplete: nothing removed
  EXIT_NO_RESULT = 4,  // the copy in the temporary folder ended without reporting
};

struct UninstallRun {
  UninstallSwitches switches;
  UninstallChain chain;
  uint8_t* chain_bytes;
  char own_path[PATH_SIZE];  // the running file
  char original[PATH_SIZE];  // the uninstaller's file in the installation
  char base_dir[PATH_SIZE];  // its folder, without a trailing backslash
  // The file beside a signed uninstaller that holds its chain; empty when
  // the chain lies behind the program image.
  char chain_path[PATH_SIZE];
  RemovalReport report;
  HWND window;  // the progress window, while it is open
};

extern UninstallRun uninstall_run;

// Text `which` of the installation's language.
const char* utext(int which);

// A message box over the progress window, with the uninstaller's title.
int ask(const char* text, UINT style);
