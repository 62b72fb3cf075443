// Probe modes that need no package.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "app/run_state.h"
#include "app/start_up.h"
#include "probe_modes.h"

// Start-up has to succeed before os_kind and is_nt mean anything, so a failure gives -1 instead.
// The code is taken into a local because release_run_state runs before the return.
int probe_version(int, char**) {
  reset_run_state();
  if (!start_up(GetModuleHandleA(nullptr))) return -1;
  int code = (int)(run_state.os_kind | (uint32_t)run_state.is_nt);
  release_run_state();
  return code;
}

int probe_hold(int argc, char** argv) {
  // The switch counts only as the second and last argument; any other count or word ends with 2.
  bool share_read = argc == 2 && strcmp(argv[1], "--share-read") == 0;
  if (argc != 1 && !share_read) return 2;
  DWORD access = share_read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  HANDLE file = CreateFileA(argv[0], access, share_read ? FILE_SHARE_READ : 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    printf("failed\n");
    fflush(stdout);
    return 1;
  }
  printf("held\n");
  // main gives stdout a block buffer, so without this flush "held" would stay in it for as long as
  // the loop below waits.
  fflush(stdout);
  // The test ends the hold by closing our standard input.
  char buffer[64];
  DWORD got = 0;
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  while (ReadFile(input, buffer, sizeof buffer, &got, nullptr) && got > 0) {
  }
  CloseHandle(file);
  return 0;
}

int probe_record(int argc, char** argv) {
  if (argc < 2) return 2;
  const char* until = nullptr;
  // Four arguments are the least that can carry --until: FOLDER, one ARG and the pair. Taking 2
  // off argc keeps the pair out of the recorded arguments, though the command line line still
  // shows it.
  if (argc >= 4 && strcmp(argv[argc - 2], "--until") == 0) {
    until = argv[argc - 1];
    argc -= 2;
  }
  // The test releases a waiting probe by making the file; a probe left
  // alone ends after a minute.
  for (int waited = 0; until && GetFileAttributesA(until) == INVALID_FILE_ATTRIBUTES; ++waited) {
    // 6000 waits of 10 ms make the minute; exit code 3 tells this from a file that can't be
    // written (1).
    if (waited == 6000) return 3;
    Sleep(10);
  }
  char name[MAX_PATH];
  // The process id in the name keeps probes running at once with the same FOLDER from overwriting
  // each other's record.
  snprintf(name, sizeof name, "%s\\%lu.rec", argv[0], GetCurrentProcessId());
  FILE* out = fopen(name, "wb");
  if (!out) return 1;
  char folder[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof folder, folder);
  fprintf(out, "%s\n%s\n", folder, GetCommandLineA());
  for (int i = 1; i < argc; ++i) fprintf(out, "%s\n", argv[i]);
  fclose(out);
  return 0;
}
