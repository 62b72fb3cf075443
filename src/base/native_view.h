// A 64-bit product on 64-bit Windows. The engine and the uninstaller are
// 32-bit programs: Windows gives them the registry's 32-bit view and, for
// paths in its system folder, its 32-bit system folder. A run for a 64-bit
// product (base_state.native_64) reaches the native ones instead: keys in
// the 64-bit view, and file calls on paths below the native system folder
// with the redirection turned off around each.
#pragma once
#include <windows.h>

// True on 64-bit Windows (IsWow64Process, looked up: older systems lack it).
bool running_on_wow64();

// KEY_WOW64_64KEY in a native run, else 0: in the access of every key the
// run writes, deletes or reads back.
REGSAM registry_view();

// RegCreateKeyExA (KEY_ALL_ACCESS) in the run's view.
LONG create_key(HKEY root, const char* path, HKEY* key);
// RegCreateKeyA, or in a native run its like in the 64-bit view.
LONG create_key_any_access(HKEY root, const char* path, HKEY* key);
// RegOpenKeyA, or in a native run its like in the 64-bit view.
LONG open_key_any_access(HKEY root, const char* path, HKEY* key);
// RegOpenKeyExA in the run's view.
LONG open_key(HKEY root, const char* path, REGSAM access, HKEY* key);
// Deletes the sub-key `name` of `parent`, which has none of its own, in the
// run's view.
LONG delete_key(HKEY parent, const char* name);

// The 32-bit system folder of 64-bit Windows; false where there is none.
bool wow64_system_folder(char* out, UINT size);

// True in a native run for `path` below the native system folder: the
// calls on such a path go through NativeFiles.
bool native_system_path(const char* path);

// Turns the file system redirection off for its lifetime when the run is
// native and `path` lies below the system folder (null: the system folder
// itself). Nothing in its scope may load a library, show a window or pump
// messages: those would get the native libraries.
class NativeFiles {
 public:
  explicit NativeFiles(const char* path);
  ~NativeFiles();
  NativeFiles(const NativeFiles&) = delete;
  NativeFiles& operator=(const NativeFiles&) = delete;

 private:
  void* previous_;
  bool off_;
};
