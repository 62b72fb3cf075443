/*
 * Answers the same questions for Windows, turning the system's wide text into UTF-8 and back.
 * run_program joins its arguments through quoted() into one command line, starts the program with
 * a pipe as both its output streams, drains the pipe and then takes the exit code. The path from
 * find_program goes to CreateProcessW as the application name, so the search is done here and not
 * by Windows.
 */
#include <windows.h>
// After windows.h.
#include <shellapi.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "host/files.h"
#include "host/paths.h"
#include "host/process.h"
#include "host/wide_paths.h"

namespace orvex::build::host {

std::string own_program_path() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), (DWORD)buffer.size());
    if (n == 0) return {};
    // A cut-off name fills the whole buffer, so only a smaller n means a complete one. The size
    // doubles from 260 (260, 520 and so on) up to 33280, the first one past the limit below, and
    // then gives up.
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
  // The system returns all arguments in one block, freed once they are copied.
  LocalFree(wide_args);
  return out;
}

bool progress_terminal() {
  // A console, and one that takes control sequences (Windows 10 and later).
  HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  // GetConsoleMode fails for a file or a pipe, so redirected output gets no control sequences.
  if (h == INVALID_HANDLE_VALUE || !GetConsoleMode(h, &mode)) return false;
  constexpr DWORD VIRTUAL_TERMINAL = 0x0004;
  return (mode & VIRTUAL_TERMINAL) || SetConsoleMode(h, mode | VIRTUAL_TERMINAL);
}

namespace {

// One argument as the C runtime's parser reads it back: quoted, with the
// backslashes before a quote (and before the closing one) doubled.
std::wstring quoted(const std::wstring& arg) {
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are counted until the next character shows what they mean. One before a quote
    // becomes 1 * 2 + 1 = 3, the last of which escapes the quote; before another character the
    // count stays as it was.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

}  // namespace

uint64_t physical_memory() {
  MEMORYSTATUSEX status{};
  // The call fails unless the size is filled in first.
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ';')) {
    if (folder.empty()) continue;  // the current folder is never searched
    for (const char* extension : {".exe", ""}) {
      std::string candidate = folder + "\\" + name + extension;
      if (target_kind(candidate) == Kind::file) return candidate;
    }
  }
  return {};
}

bool run_program(const std::vector<std::string>& args, std::string* output, std::string* error) {
  error->clear();
  std::wstring command;
  for (const std::string& a : args) command += (command.empty() ? L"" : L" ") + quoted(wide(a));
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) {
    *error = "cannot start " + file_name_of(args.at(0)) + ": " + system_message(GetLastError());
    return false;
  }
  // The pipe was made with both ends inheritable; only the write end is meant for the child.
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  HANDLE null = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                            OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = null;
  si.hStdOutput = write_end;
  si.hStdError = write_end;
  PROCESS_INFORMATION pi{};
  // CreateProcessW may change the command line in place, so it gets a writable copy with its own
  // closing zero.
  std::vector<wchar_t> line(command.begin(), command.end());
  line.push_back(0);
  // The program by its full name only: no search of the current folder.
  BOOL started = CreateProcessW(system_path(args.at(0)).c_str(), line.data(), nullptr, nullptr,
                                TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
  // Taken before the CloseHandle calls, which may replace the last error.
  DWORD start_error = GetLastError();
  // While the builder held a write end itself, the ReadFile loop would never see the end of the
  // output.
  CloseHandle(write_end);
  if (null != INVALID_HANDLE_VALUE) CloseHandle(null);
  if (!started) {
    CloseHandle(read_end);
    *error = "cannot start " + file_name_of(args.at(0)) + ": " + system_message(start_error);
    return false;
  }
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(read_end, buffer, sizeof buffer, &n, nullptr) && n > 0) output->append(buffer, n);
  CloseHandle(read_end);
  WaitForSingleObject(pi.hProcess, INFINITE);
  // Stays 1, a failure, if the exit code cannot be read.
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return code == 0;
}

}  // namespace orvex::build::host
