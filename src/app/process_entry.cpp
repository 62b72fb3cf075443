// Where the engine's process starts. The C runtime's start-up code (its
// argument vectors, thread-local storage, frame registration and exception
// filter) does nothing the engine uses and costs it 10 KB, so the engine is
// linked without it: this runs the static constructors, hands WinMain what
// that code would (the command line after the program's name, the show
// command of the start-up information) and ends the process with its answer
// (static destructors do not run; nothing of the engine needs them).
#include <windows.h>

#include <stddef.h>

#include "base/safe_loading.h"

// The linker's list of static constructors: -1, the functions, a null.
extern "C" void (*__CTOR_LIST__[])();

namespace {

void run_constructors() {
  size_t count = 0;
  while (__CTOR_LIST__[count + 1]) ++count;
  for (size_t i = count; i >= 1; --i) __CTOR_LIST__[i]();
}

}  // namespace

extern "C" void WINAPI orvex_process_entry() {
  // Before anything can load a library by name.
  set_safe_search_order();
  run_constructors();
  const char* line = GetCommandLineA();
  bool quoted = false;
  while (*line > ' ' || (*line && quoted)) {
    if (*line == '"') quoted = !quoted;
    ++line;
  }
  while (*line && *line <= ' ') ++line;
  STARTUPINFOA startup;
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
  ExitProcess((UINT)WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(line), show));
}
