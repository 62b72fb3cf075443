// The version functions of version.dll, loaded from the system folder when
// first needed: a library the engine imported would be looked for beside
// setup.exe before any of its code could say where libraries come from.
#pragma once

#include <windows.h>

struct VersionLibrary {
  DWORD(WINAPI* info_size)(LPCSTR, LPDWORD);             // GetFileVersionInfoSizeA
  BOOL(WINAPI* info)(LPCSTR, DWORD, DWORD, LPVOID);      // GetFileVersionInfoA
  BOOL(WINAPI* query)(LPCVOID, LPCSTR, LPVOID*, PUINT);  // VerQueryValueA
  DWORD(WINAPI* find_file)(DWORD, LPSTR, LPSTR, LPSTR, LPSTR, PUINT, LPSTR, PUINT);  // VerFindFileA
};

// The four functions; null when the library or one of them is missing
// (then no version is known, as for a file without one).
const VersionLibrary* version_library();
