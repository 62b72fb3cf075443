// The reference of the install-throughput benchmark: the same stored entries
// decoded to files by a plain zlib loop, with the same block sizes and the
// same Windows calls for reading and writing, and nothing else.
//   orvex-bench-inflate [--rename] [--pump] PACKAGE INDEX FOLDER
// To show where the engine's time goes, --rename writes each file under a
// temporary name and renames it, and --pump looks for window messages at
// every block read, as the engine must.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <winternl.h>
#include <zlib.h>

namespace {

unsigned char in[8192];
unsigned char out[32768];
bool pump;

void look_for_messages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// Creates the folders of a file path below an existing folder.
void make_folders(char* path, size_t from) {
  for (char* p = path + from; (p = strchr(p, '\\')) != nullptr; ++p) {
    *p = 0;
    CreateDirectoryA(path, nullptr);
    *p = '\\';
  }
}

bool decode(HANDLE package, DWORD offset, DWORD packed, HANDLE file) {
  SetFilePointer(package, (LONG)offset + 1, nullptr, FILE_BEGIN);  // after the method byte
  DWORD left = packed - 1, got = 0, done = 0;
  z_stream z = {};
  if (inflateInit(&z) != Z_OK) return false;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (z.avail_in == 0 && left > 0) {
      DWORD n = left < sizeof in ? left : sizeof in;
      if (!ReadFile(package, in, n, &got, nullptr) || got != n) break;
      if (pump) look_for_messages();
      left -= n;
      z.next_in = in;
      z.avail_in = n;
    }
    z.next_out = out;
    z.avail_out = sizeof out;
    rc = inflate(&z, Z_NO_FLUSH);
    DWORD produced = sizeof out - z.avail_out;
    if (produced && (!WriteFile(file, out, produced, &done, nullptr) || done != produced)) break;
    if (rc != Z_OK && rc != Z_STREAM_END) break;
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

// Names relative to an open folder handle: the file system looks up one
// component instead of the whole path.
typedef NTSTATUS(NTAPI* CreateCall)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK,
                                    PLARGE_INTEGER, ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
typedef NTSTATUS(NTAPI* SetInfoCall)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, int);
CreateCall nt_create;
SetInfoCall nt_set_info;
HANDLE folder_handle = INVALID_HANDLE_VALUE;
char folder_name[MAX_PATH];

HANDLE open_folder(const char* path) {
  const char* slash = strrchr(path, '\\');
  size_t n = (size_t)(slash - path);
  if (folder_handle != INVALID_HANDLE_VALUE && strncmp(folder_name, path, n) == 0 && folder_name[n] == 0)
    return folder_handle;
  if (folder_handle != INVALID_HANDLE_VALUE) CloseHandle(folder_handle);
  memcpy(folder_name, path, n);
  folder_name[n] = 0;
  folder_handle = CreateFileA(folder_name, FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder_handle == INVALID_HANDLE_VALUE) folder_name[0] = 0;
  return folder_handle;
}

HANDLE create_relative(const char* path) {
  HANDLE folder = open_folder(path);
  if (folder == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;
  WCHAR wide[MAX_PATH];
  int n = MultiByteToWideChar(CP_ACP, 0, strrchr(path, '\\') + 1, -1, wide, MAX_PATH);
  if (n <= 1) return INVALID_HANDLE_VALUE;
  UNICODE_STRING name = {(USHORT)((n - 1) * 2), (USHORT)(n * 2), wide};
  OBJECT_ATTRIBUTES attributes = {sizeof attributes, folder, &name, OBJ_CASE_INSENSITIVE, nullptr, nullptr};
  IO_STATUS_BLOCK status;
  HANDLE file;
  NTSTATUS rc = nt_create(&file, GENERIC_WRITE | DELETE | SYNCHRONIZE, &attributes, &status, nullptr,
                          FILE_ATTRIBUTE_NORMAL, 0, 2 /* FILE_CREATE */,
                          0x20 /* FILE_SYNCHRONOUS_IO_NONALERT */ | 0x40 /* FILE_NON_DIRECTORY_FILE */, nullptr, 0);
  return rc >= 0 ? file : INVALID_HANDLE_VALUE;
}

bool rename_relative(HANDLE file, const char* path) {
  struct {
    BOOLEAN replace;
    HANDLE root;
    ULONG length;
    WCHAR name[MAX_PATH];
  } info = {};
  int n = MultiByteToWideChar(CP_ACP, 0, strrchr(path, '\\') + 1, -1, info.name, MAX_PATH);
  if (n <= 1) return false;
  info.root = folder_handle;
  info.length = (ULONG)((n - 1) * 2);
  IO_STATUS_BLOCK status;
  return nt_set_info(file, &status, &info, sizeof info, 10 /* FileRenameInformation */) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool rename = false, relative = false;
  while (argc > 1 && argv[1][0] == '-') {
    if (strcmp(argv[1], "--rename") == 0) rename = true;
    else if (strcmp(argv[1], "--pump") == 0) pump = true;
    else if (strcmp(argv[1], "--relative") == 0) rename = relative = true;
    else break;
    ++argv;
    --argc;
  }
  if (argc != 4) {
    fprintf(stderr, "usage: orvex-bench-inflate [--rename] [--pump] PACKAGE INDEX FOLDER\n");
    return 2;
  }
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  nt_create = (CreateCall)(void*)GetProcAddress(ntdll, "NtCreateFile");
  nt_set_info = (SetInfoCall)(void*)GetProcAddress(ntdll, "NtSetInformationFile");
  HANDLE package = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  FILE* index = fopen(argv[2], "r");
  if (package == INVALID_HANDLE_VALUE || !index) return 1;
  CreateDirectoryA(argv[3], nullptr);
  size_t root = strlen(argv[3]) + 1;
  char line[1024], path[MAX_PATH], temp[MAX_PATH + 8];
  int failures = 0;
  while (fgets(line, sizeof line, index)) {
    unsigned long offset, packed;
    int used = 0;
    if (sscanf(line, "%lu %lu %n", &offset, &packed, &used) != 2) continue;
    line[strcspn(line, "\r\n")] = 0;
    if ((size_t)snprintf(path, sizeof path, "%s\\%s", argv[3], line + used) >= sizeof path) {
      ++failures;
      continue;
    }
    const char* name = path;
    if (rename) {
      snprintf(temp, sizeof temp, "%s.$$A", path);
      name = temp;
    }
    if (relative) {
      HANDLE file = create_relative(name);
      if (file == INVALID_HANDLE_VALUE) {
        make_folders(path, root);
        file = create_relative(name);
      }
      if (file == INVALID_HANDLE_VALUE || !decode(package, offset, packed, file) ||
          !rename_relative(file, path))
        ++failures;
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
      continue;
    }
    HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      make_folders(path, root);
      file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    }
    if (file == INVALID_HANDLE_VALUE || !decode(package, offset, packed, file)) ++failures;
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (rename && !MoveFileA(temp, path)) ++failures;
  }
  fclose(index);
  CloseHandle(package);
  if (failures) fprintf(stderr, "orvex-bench-inflate: %d entries failed\n", failures);
  return failures ? 1 : 0;
}
