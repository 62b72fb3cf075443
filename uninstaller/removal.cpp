/*
 * Walks the chain's records and undoes them. check_files_in_use only probes files and deletes
 * nothing, run_removal undoes the steps in the order given, and remove_uninstaller deletes the
 * uninstaller's own files. All work on the shared uninstall_run; the first two also switch
 * base_state.native_64 and leave it at the last value set.
 */
#include "uninstaller/removal.h"

#include <windows.h>

#include "base/base_state.h"
#include "base/message_format.h"
#include "base/native_view.h"
#include "orvex/uninstall_format.h"
#include "uninstaller/record_paths.h"
#include "uninstaller/removal_basics.h"
#include "uninstaller/removal_steps.h"
#include "uninstaller/uninstall_run.h"

using namespace orvex;

namespace {

// Opening for writing fails with a sharing violation while a program
// holds the file.
bool in_use(const char* path) {
  NativeFiles native(path);
  // Share mode 0 makes the open collide with a handle that is already there; a missing file fails
  // with another error and counts as free.
  HANDLE h =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  DWORD e = GetLastError();
  return e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION;
}

bool wait_until_free(const char* path) {
  char text[800];
  fill_message(text, sizeof text, utext(UTEXT_FILE_IN_USE), path);
  // Each retry probes the file again; any other answer ends the whole check.
  while (in_use(path))
    if (ask(text, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) return false;
  return true;
}

}  // namespace

void remove_uninstaller() {
  const UninstallSwitches& s = uninstall_run.switches;
  if (s.copy && s.wait_handle) {
    // Waits at most a minute for the first process to end, since a running program's file cannot
    // be deleted, then goes on either way.
    WaitForSingleObject((HANDLE)(uintptr_t)s.wait_handle, 60000);
    CloseHandle((HANDLE)(uintptr_t)s.wait_handle);
  }
  delete_file_or_schedule(uninstall_run.original);
  if (uninstall_run.chain_path[0]) delete_file_or_schedule(uninstall_run.chain_path);
  // Comes last, as the files above would keep the folder from being empty.
  remove_folder_when_empty(uninstall_run.base_dir);
}

bool check_files_in_use() {
  const UninstallChain& chain = uninstall_run.chain;
  for (uint32_t i = 0; i < chain.installation_count; ++i) {
    const RecordSpan& files = chain.installations[i].files;
    base_state.native_64 = chain.installations[i].native_64;
    uint32_t offset = files.offset;
    FileRecord r;
    // Stops at the count or at the first record that cannot be read; read_file_record moves offset
    // on.
    for (uint32_t n = 0; n < files.count && read_file_record(chain, files.end, &offset, &r); ++n) {
      char path[PATH_SIZE];
      if ((r.flags & UNINSTALL_CHECK_IN_USE) &&
          compose_record_path(uninstall_run.base_dir, r.folder, r.name, path, sizeof path) &&
          !wait_until_free(path))
        return false;
    }
  }
  return true;
}

void run_removal(const RemovalStep* steps, uint32_t count) {
  const UninstallChain& chain = uninstall_run.chain;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = steps[i].offset;
    // Each installation is undone in the view it was made in.
    base_state.native_64 = steps[i].native_64;
    if (steps[i].kind == STEP_FILE) {
      FileRecord r;
      // A step whose record cannot be read is skipped, and the later ones still run.
      if (read_file_record(chain, steps[i].end, &offset, &r)) remove_file_record(r);
    } else if (steps[i].kind == STEP_SHORTCUT) {
      ShortcutRecord r;
      if (read_shortcut_record(chain, steps[i].end, &offset, &r)) remove_shortcut_record(r);
    } else {
      KeyRecord r;
      if (read_key_record(chain, steps[i].end, &offset, &r)) remove_key_record(r);
    }
  }
}
