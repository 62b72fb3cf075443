#include <windows.h>
// After windows.h.
#include <shellapi.h>

#include <vector>

#include "host/process.h"
#include "host/wide_paths.h"

namespace orvex::build::host {

std::string own_program_path() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), (DWORD)buffer.size());
    if (n == 0) return {};
    if (n < buffer.size()) return narrow(without_prefix(std::wstring(buffer.data(), n)));
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::vector<std::string> arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide_args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide_args) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(narrow(wide_args[i]));
  LocalFree(wide_args);
  return out;
}

bool progress_terminal() {
  // A console, and one that takes control sequences (Windows 10 and later).
  HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (h == INVALID_HANDLE_VALUE || !GetConsoleMode(h, &mode)) return false;
  constexpr DWORD VIRTUAL_TERMINAL = 0x0004;
  return (mode & VIRTUAL_TERMINAL) || SetConsoleMode(h, mode | VIRTUAL_TERMINAL);
}

}  // namespace orvex::build::host
