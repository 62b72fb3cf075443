#include "base/install_log.h"

#include <windows.h>

#include <stdarg.h>

#include "base/log_text.h"
#include "base/path_ops.h"

namespace {

HANDLE log_file = INVALID_HANDLE_VALUE;
// Windows 9x knows no append access: each line then goes to the end itself.
bool seek_each_line;

// The stamp, up to three bytes per UTF-16 unit of the text, the line end.
constexpr unsigned LINE_SIZE = 32 + 3 * LOG_TEXT_SIZE;

HANDLE open_for_appending(const char* path, DWORD access) {
  return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

bool open_install_log(char* path) {
  close_install_log();
  // A device could block or take the text somewhere else.
  if (!names_disk_file(path)) return false;
  char full[PATH_SIZE];
  DWORD n = GetFullPathNameA(path, PATH_SIZE, full, nullptr);
  if (n > 0 && n < PATH_SIZE) copy_whole(path, PATH_SIZE, full);
  seek_each_line = (GetVersion() & 0x80000000u) != 0;
  // Append access alone makes every write land at the end, even while a
  // copy of the run writes to the same log.
  HANDLE file =
      open_for_appending(path, seek_each_line ? GENERIC_WRITE : FILE_APPEND_DATA | SYNCHRONIZE);
  if (file == INVALID_HANDLE_VALUE) return false;
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return false;
  }
  log_file = file;
  return true;
}

void close_install_log() {
  if (log_file == INVALID_HANDLE_VALUE) return;
  CloseHandle(log_file);
  log_file = INVALID_HANDLE_VALUE;
}

void log_line(const char* format, ...) {
  if (log_file == INVALID_HANDLE_VALUE) return;
  char text[LOG_TEXT_SIZE];
  va_list arguments;
  va_start(arguments, format);
  wvsprintfA(text, format, arguments);
  va_end(arguments);
  // The engine's texts are in the system's ANSI code page.
  WCHAR wide[LOG_TEXT_SIZE];
  int units = MultiByteToWideChar(CP_ACP, 0, text, -1, wide, LOG_TEXT_SIZE);
  SYSTEMTIME now;
  GetLocalTime(&now);
  LogStamp stamp = {now.wYear,   now.wMonth,  now.wDay,         now.wHour,
                    now.wMinute, now.wSecond, now.wMilliseconds};
  char line[LINE_SIZE];
  size_t length = compose_log_line(line, sizeof line, stamp, (const uint16_t*)wide,
                                   units > 0 ? (size_t)units - 1 : 0);
  if (seek_each_line) SetFilePointer(log_file, 0, nullptr, FILE_END);
  DWORD written = 0;
  WriteFile(log_file, line, (DWORD)length, &written, nullptr);
}
