// Modes that look at other processes: the command line a process was
// started with (read from the system, not told by the process), and what
// the program that started the probe shows.
#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <tlhelp32.h>

#include "probe_modes.h"

namespace {

// The command line as the process's own parameters hold it: from its
// environment block (PEB) to its RTL_USER_PROCESS_PARAMETERS, offsets of
// 32-bit Windows.
constexpr ULONG PROCESS_BASIC_INFORMATION_CLASS = 0;
constexpr DWORD PEB_PARAMETERS = 0x10;
constexpr DWORD PARAMETERS_COMMAND_LINE = 0x40;

typedef LONG(WINAPI* QueryProcess)(HANDLE, ULONG, void*, ULONG, ULONG*);

struct BasicInformation {
  LONG exit_status;
  BYTE* peb;
  ULONG_PTR affinity, priority, pid, parent;
};

struct UnicodeText {
  USHORT length, maximum;
  WCHAR* chars;
};

bool read_remote(HANDLE process, const void* at, void* out, SIZE_T size) {
  SIZE_T got = 0;
  return ReadProcessMemory(process, at, out, size, &got) && got == size;
}

bool command_line_of(DWORD pid, char* out, size_t size) {
  QueryProcess query = (QueryProcess)(void*)GetProcAddress(GetModuleHandleA("ntdll.dll"),
                                                           "NtQueryInformationProcess");
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!query || !process) return false;
  BasicInformation basic = {};
  BYTE* parameters = nullptr;
  UnicodeText text = {};
  static WCHAR chars[32768];
  bool ok = query(process, PROCESS_BASIC_INFORMATION_CLASS, &basic, sizeof basic, nullptr) == 0 &&
            read_remote(process, basic.peb + PEB_PARAMETERS, &parameters, sizeof parameters) &&
            read_remote(process, parameters + PARAMETERS_COMMAND_LINE, &text, sizeof text) &&
            read_remote(process, text.chars, chars, text.length);
  CloseHandle(process);
  if (!ok) return false;
  int n =
      WideCharToMultiByte(CP_ACP, 0, chars, text.length / 2, out, (int)size - 1, nullptr, nullptr);
  out[n] = 0;
  return true;
}

// The first process whose executable has this name (any case); 0 if none.
DWORD process_named(const char* name, DWORD* parent_of = nullptr) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 entry;
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  for (BOOL more = Process32First(snapshot, &entry); more && !found;
       more = Process32Next(snapshot, &entry)) {
    if (name && lstrcmpiA(entry.szExeFile, name) == 0) found = entry.th32ProcessID;
    if (parent_of && entry.th32ProcessID == *parent_of) found = entry.th32ParentProcessID;
  }
  CloseHandle(snapshot);
  return found;
}

}  // namespace

int probe_command_line(int argc, char** argv) {
  if (argc < 1) return 2;
  DWORD pid = process_named(argv[0]);
  char line[4096];
  if (!pid || !command_line_of(pid, line, sizeof line)) return 1;
  printf("%s\n", line);
  return 0;
}

int probe_started_by(int argc, char** argv) {
  if (argc < 1) return 2;
  DWORD self = GetCurrentProcessId();
  DWORD parent = process_named(nullptr, &self);
  char line[4096] = "";
  if (parent) command_line_of(parent, line, sizeof line);
  int windows = 0;
  for (HWND w = FindWindowExA(nullptr, nullptr, "OrvexClass", nullptr); w;
       w = FindWindowExA(nullptr, w, "OrvexClass", nullptr))
    ++windows;
  char name[MAX_PATH];
  snprintf(name, sizeof name, "%s.tmp", argv[0]);
  FILE* out = fopen(name, "wb");
  if (!out) return 1;
  fprintf(out, "%s\n%d\n", line, windows);
  fclose(out);
  // The file appears whole or not at all.
  return MoveFileExA(name, argv[0], MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
