/*
 * Prepares the process before the package is read. start_up takes its own path, derives a key from
 * it and asks a window of the main class whether it has the same key. Without a match it installs
 * the hooks, classifies Windows, loads the libraries and allocates the path buffers. The results
 * go to run_state, which must have been reset first.
 */
#include "app/start_up.h"

#include <windows.h>

#include <ole2.h>
#include <string.h>

#include "app/run_state.h"
#include "app/version_class.h"
#include "base/file_layer.h"
#include "base/safe_loading.h"
#include "render/main_window.h"
#include "system/integration_hooks.h"
#include "wizard/window_hooks.h"

namespace {

// When a window of the main class answers the query with our key, the same
// setup file already runs: bring it to the front.
bool bring_running_instance_forward() {
  HWND other = FindWindowA(MAIN_WINDOW_CLASS, nullptr);
  if (!other) return false;
  DWORD_PTR answer = 0;
  // A window that hangs or gives no answer within 5 seconds counts as no running instance, so
  // start-up goes on.
  if (!SendMessageTimeoutA(other, WM_INSTANCE_QUERY, 1, 2, SMTO_ABORTIFHUNG, 5000, &answer))
    return false;
  // Another setup file may use the same window class; the key tells them apart.
  if ((uint32_t)answer != run_state.instance_key) return false;
  HWND popup = GetLastActivePopup(other);
  BringWindowToTop(other);
  if (IsIconic(other)) ShowWindow(other, SW_RESTORE);
  // An open dialog is raised last, so that it lies above its main window.
  if (popup != other) BringWindowToTop(popup);
  return true;
}

void classify_version() {
  OSVERSIONINFOA info;
  memset(&info, 0, sizeof info);
  // GetVersionExA fails unless the size is set before the call.
  info.dwOSVersionInfoSize = sizeof info;  // 148 bytes
  if (!GetVersionExA(&info)) return;       // os_kind stays OS_WIN95
  VersionClass v =
      classify_windows_version(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
  run_state.os_kind = v.os_kind;
  run_state.is_nt = v.is_nt;
  run_state.is_nt4 = v.is_nt4;
  run_state.is_nt6 = v.is_nt6;
}

void load_libraries() {
  RunState& s = run_state;
  OleInitialize(nullptr);
  s.theme_module = load_system_library("uxtheme.dll");
  if (s.theme_module)
    s.set_theme_app_properties =
        (HRESULT(WINAPI*)(DWORD))(void*)GetProcAddress(s.theme_module, "SetThemeAppProperties");
  // Loaded here, after the safe search order, not imported: the libraries
  // it needs would be looked for beside setup.exe before any code ran.
  if (HMODULE controls = load_bound_library("comctl32.dll"))
    if (auto init = (void(WINAPI*)())(void*)GetProcAddress(controls, "InitCommonControls")) init();
  s.rich_edit_module = load_system_library("RICHED20.DLL");
  // Set before the fallback below fills the same module field, so it is true for RICHED20 alone.
  s.rich_edit_v2 = s.rich_edit_module != nullptr;
  if (!s.rich_edit_module) s.rich_edit_module = load_system_library("RICHED32.DLL");
}

bool allocate_paths() {
  RunState& s = run_state;
  // Stops at the first failure; run_setup then frees the buffers already had through
  // release_run_state.
  return alloc_zeroed(PATH_SIZE, &s.package_path) && alloc_zeroed(PATH_SIZE, &s.destination_dir) &&
         alloc_zeroed(ITEM_PATH_SIZE, &s.item_path) && alloc_zeroed(PATH_SIZE, &s.scratch_path) &&
         alloc_zeroed(PATH_SIZE, &s.error_argument) &&
         alloc_zeroed(PATH_SIZE, &s.uninstaller_path) &&
         alloc_zeroed(PATH_SIZE, &s.uninstaller_dir);
}

}  // namespace

bool start_up(HINSTANCE instance) {
  RunState& s = run_state;
  if (!alloc_zeroed(PATH_SIZE, &s.source_path)) return false;
  GetModuleFileNameA(nullptr, s.source_path, PATH_SIZE - 1);
  s.instance_key = compute_instance_key(s.source_path);
  if (bring_running_instance_forward()) {
    s.another_instance = true;
    // Freed here because run_setup returns for a second instance without calling
    // release_run_state.
    free_buffer(&s.source_path);
    return false;
  }
  s.current_language = -1;
  s.instance = instance;
  install_window_hooks();
  install_integration_hooks();
  classify_version();
  load_libraries();
  return allocate_paths();
}
