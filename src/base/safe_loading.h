// Where the engine's processes find libraries and system programs: in the
// system's own folders, never beside the program or in the current folder,
// where anyone may have put a file of the same name (a setup in a download
// folder runs with administrator rights).
#pragma once

#include <windows.h>

#include <stddef.h>

// First thing of a process. Libraries loaded by name come from the system
// folder only (SetDefaultDllDirectories: Windows 8, and 7 with update
// KB2533623), else at least not from the current folder (SetDllDirectoryA
// with an empty text: XP SP1 on); the path search for programs puts the
// current folder last where the system can (SetSearchPathMode). Each is
// looked up at run time: older systems lack them, and there only the full
// paths below protect. Libraries that the system's own libraries load by
// name later (msimg32, for the theme library's first painting) are loaded
// here from the system folder, so that they are found loaded: older
// Windows, and Wine's delayed imports, would look for them beside the
// program.
void set_safe_search_order();

// The library `name` from the system folder, by its full path; null when it
// cannot be loaded.
HMODULE load_system_library(const char* name);

// A library the program's manifest binds (comctl32 version 6): by its name,
// which side-by-side loading resolves from the manifest (XP on), else by its
// full path in the system folder.
HMODULE load_bound_library(const char* name);

// A library by its full path, with the libraries it needs looked up beside
// it and in the system folder (a component in its installation folder).
HMODULE load_library_beside(const char* path);

// The full path of the system program `name` ("msiexec.exe"): in the system
// folder, else in the Windows folder when it is there (regedit; rundll32 on
// Windows 95, 98 and Me). When neither holds it, the system folder's path:
// starting it fails, as a missing program did before. False when the path
// does not fit.
bool system_program_path(char* out, size_t size, const char* name);
