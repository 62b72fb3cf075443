// A test probe that runs parts of the engine in a process of its own.
//   orvex-probe version     exit code: os_kind | is_nt
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "app/run_flow.h"
#include "app/run_state.h"

static int usage() {
  fprintf(stderr, "usage: orvex-probe version\n");
  return 2;
}

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  reset_run_state();
  if (!start_up(GetModuleHandleA(nullptr))) return -1;
  int code = usage();
  if (strcmp(argv[1], "version") == 0) code = (int)(run_state.os_kind | (uint32_t)run_state.is_nt);
  release_run_state();
  return code;
}
