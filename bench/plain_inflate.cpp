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

}  // namespace

int main(int argc, char** argv) {
  bool rename = false;
  while (argc > 1 && argv[1][0] == '-') {
    if (strcmp(argv[1], "--rename") == 0)
      rename = true;
    else if (strcmp(argv[1], "--pump") == 0)
      pump = true;
    else
      break;
    ++argv;
    --argc;
  }
  if (argc != 4) {
    fprintf(stderr, "usage: orvex-bench-inflate [--rename] [--pump] PACKAGE INDEX FOLDER\n");
    return 2;
  }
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
    HANDLE file =
        CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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
