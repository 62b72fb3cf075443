#include "base/copy_folder.h"

#include <string.h>

#include "base/file_layer.h"
#include "base/path_ops.h"
#include "base/restart_replace.h"

namespace {

constexpr int LAST_COPY_NUMBER = 998;
constexpr int FOLDER_TRIES = 16;
// "~ox" and 16 hexadecimal digits: a name no one can guess to take first.
constexpr char FOLDER_PREFIX[] = "~ox";
constexpr size_t PREFIX_LENGTH = sizeof FOLDER_PREFIX - 1;
constexpr size_t RANDOM_DIGITS = 16;
// Administrators and SYSTEM only, nothing inherited from the temporary
// folder; the copy inside inherits the same.
constexpr char FOLDER_ACCESS[] = "D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";
constexpr DWORD DESCRIPTOR_REVISION = 1;

typedef BOOL(WINAPI* OpenProcessTokenFunction)(HANDLE, DWORD, PHANDLE);
typedef BOOL(WINAPI* GetTokenInformationFunction)(HANDLE, TOKEN_INFORMATION_CLASS, LPVOID, DWORD,
                                                  PDWORD);
typedef BOOLEAN(WINAPI* GenRandomFunction)(PVOID, ULONG);
typedef BOOL(WINAPI* StringToDescriptorFunction)(LPCSTR, DWORD, PSECURITY_DESCRIPTOR*, PULONG);

// advapi32 is imported for the registry: loaded already. The security
// calls are looked up, as Windows 9x and early NT lack some.
FARPROC security_call(const char* name) {
  HMODULE advapi = GetModuleHandleA("advapi32.dll");
  return advapi ? GetProcAddress(advapi, name) : nullptr;
}

bool is_nt() { return (GetVersion() & 0x80000000u) == 0; }

// Before NT 6 a process has all the rights of its user: the folder is
// tried, and a user who is not an administrator cannot create the copy in
// it (the copy then goes to the temporary folder). Windows 9x has no
// rights to tell apart.
bool elevated() {
  DWORD version = GetVersion();
  if (!is_nt() || LOBYTE(LOWORD(version)) < 6) return true;
  auto open_token = (OpenProcessTokenFunction)(void*)security_call("OpenProcessToken");
  auto token_information = (GetTokenInformationFunction)(void*)security_call("GetTokenInformation");
  HANDLE token = nullptr;
  if (!open_token || !token_information || !open_token(GetCurrentProcess(), TOKEN_QUERY, &token))
    return false;
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  bool yes = token_information(token, TokenElevation, &elevation, sizeof elevation, &size) &&
             elevation.TokenIsElevated;
  CloseHandle(token);
  return yes;
}

// Random bytes from the system where it has them; else what the moment
// gives (the folder is still created new, never taken over).
void random_bytes(uint8_t* out, uint32_t count) {
  auto generate = (GenRandomFunction)(void*)security_call("SystemFunction036");
  if (generate && generate(out, count)) return;
  LARGE_INTEGER counter = {};
  QueryPerformanceCounter(&counter);
  uint32_t mix = GetTickCount() ^ (GetCurrentProcessId() << 16) ^ counter.LowPart;
  for (uint32_t i = 0; i < count; ++i) {
    mix = mix * 1103515245u + 12345u;
    out[i] = (uint8_t)(mix >> 24);
  }
}

// A new folder of random name in the temporary folder, with a trailing
// backslash. On NT its access list admits only administrators and SYSTEM;
// without the call that builds one, no folder is made.
bool make_protected_folder(char* out) {
  if (!elevated() || !temp_folder(out)) return false;
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, FALSE};
  if (is_nt()) {
    auto to_descriptor = (StringToDescriptorFunction)(void*)security_call(
        "ConvertStringSecurityDescriptorToSecurityDescriptorA");
    if (!to_descriptor || !to_descriptor(FOLDER_ACCESS, DESCRIPTOR_REVISION,
                                         &attributes.lpSecurityDescriptor, nullptr))
      return false;
  }
  size_t base = strlen(out);
  bool made = false;
  for (int attempt = 0; attempt < FOLDER_TRIES && !made; ++attempt) {
    uint8_t random[RANDOM_DIGITS / 2];
    random_bytes(random, sizeof random);
    char* p = out + base;
    memcpy(p, FOLDER_PREFIX, PREFIX_LENGTH);
    p += PREFIX_LENGTH;
    for (uint8_t b : random) {
      *p++ = "0123456789abcdef"[b >> 4];
      *p++ = "0123456789abcdef"[b & 15];
    }
    *p = 0;
    made = CreateDirectoryA(out, &attributes) != 0;
    // A name that is taken is never used: it may not be ours.
    if (!made && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  if (attributes.lpSecurityDescriptor) LocalFree(attributes.lpSecurityDescriptor);
  if (made) add_backslash(out, PATH_SIZE);
  return made;
}

// The folder of `path` (cut at its last backslash, into `folder`) is one
// that make_protected_folder made.
bool in_protected_folder(const char* path, char* folder) {
  char temp[PATH_SIZE];
  if (!temp_folder(temp) || !copy_whole(folder, PATH_SIZE, path)) return false;
  char* cut = strrchr(folder, '\\');
  if (!cut) return false;
  *cut = 0;
  size_t base = strlen(temp);
  if (strlen(folder) != base + PREFIX_LENGTH + RANDOM_DIGITS ||
      CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, folder, (int)base, temp, (int)base) !=
          CSTR_EQUAL ||
      memcmp(folder + base, FOLDER_PREFIX, PREFIX_LENGTH) != 0)
    return false;
  for (const char* p = folder + base + PREFIX_LENGTH; *p; ++p)
    if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f'))) return false;
  return true;
}

}  // namespace

bool temp_folder(char* out) {
  DWORD n = GetTempPathA(PATH_SIZE, out);
  if (n == 0 || n >= PATH_SIZE - 32) return false;
  add_backslash(out, PATH_SIZE);
  return true;
}

HANDLE create_numbered_file(const char* folder, const char* pattern, char* path) {
  for (int n = 1; n <= LAST_COPY_NUMBER; ++n) {
    char name[32];
    wsprintfA(name, pattern, n);
    if (!copy_whole(path, PATH_SIZE, folder)) return INVALID_HANDLE_VALUE;
    size_t used = strlen(path);
    if (!copy_whole(path + used, PATH_SIZE - used, name)) return INVALID_HANDLE_VALUE;
    if (file_exists(path)) continue;
    // A name that another process took meanwhile is not overwritten.
    HANDLE file = create_new_file(path);
    if (file != INVALID_HANDLE_VALUE) return file;
  }
  return INVALID_HANDLE_VALUE;
}

HANDLE create_temp_copy_file(char* path, const char* pattern) {
  char folder[PATH_SIZE];
  bool own = make_protected_folder(folder);
  if (!own && !temp_folder(folder)) return INVALID_HANDLE_VALUE;
  HANDLE file = create_numbered_file(folder, pattern, path);
  if (file == INVALID_HANDLE_VALUE && own) {
    RemoveDirectoryA(folder);
    if (temp_folder(folder)) file = create_numbered_file(folder, pattern, path);
  }
  return file;
}

HANDLE hold_copy(const char* path, const void* expected, uint32_t length) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return file;
  bool same = file_size(file) == length;
  const uint8_t* want = (const uint8_t*)expected;
  for (uint32_t done = 0; same && done < length;) {
    uint8_t block[4096];
    uint32_t n = length - done < sizeof block ? length - done : (uint32_t)sizeof block;
    same = read_exact(file, block, n) && memcmp(block, want + done, n) == 0;
    done += n;
  }
  if (same) return file;
  CloseHandle(file);
  return INVALID_HANDLE_VALUE;
}

void remove_copy(const char* path, bool now) {
  char folder[PATH_SIZE];
  bool own = in_protected_folder(path, folder);
  if (now) {
    DeleteFileA(path);
    if (own) RemoveDirectoryA(folder);
    return;
  }
  replace_at_restart(nullptr, path);
  // Delayed deletions run in the order they were asked for: the file first.
  if (own) replace_at_restart(nullptr, folder);
}
