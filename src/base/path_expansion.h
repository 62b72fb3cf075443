// Path variables: "#name#" in a text replaced by a folder of the system, the
// destination folder or today's date (pure; the system's answers come
// through VariableLookups).
#pragma once
#include <stdint.h>

// Size of the work buffer of one expansion: the expanded text and its
// terminator must fit in it; longer expansions are cut.
constexpr uint32_t EXPANSION_LIMIT = 65500;
// A variable's text and the value that replaces it fit in this many bytes.
constexpr uint32_t VARIABLE_SIZE = 260;

// Shell folders the variables name (CSIDL numbers).
constexpr int SHELL_FOLDER_PERSONAL = 0x05;
constexpr int SHELL_FOLDER_DESKTOP_DIRECTORY = 0x10;
constexpr int SHELL_FOLDER_APPDATA = 0x1A;
constexpr int SHELL_FOLDER_LOCAL_APPDATA = 0x1C;
constexpr int SHELL_FOLDER_PROFILE = 0x28;

// Results of VariableLookups::version_value.
enum VersionValue : int {
  VALUE_READ = 0,
  VALUE_MISSING = 1,  // the key opened, the value could not be read
  KEY_MISSING = 2,
};

struct LocalDate {
  uint32_t year;
  uint32_t month;
  uint32_t day;
};

// The system's answers. The folder lookups write a zero-terminated text of at
// most VARIABLE_SIZE bytes into `out` and return false when the folder is
// unavailable.
// Which folders #Program Files#, #CommonFiles# and #System# name.
enum FolderSet : int {
  FOLDERS_OF_PROGRAM = 0,  // those Windows gives this 32-bit program
  FOLDERS_NATIVE = 1,      // a 64-bit product on 64-bit Windows: the native ones
  FOLDERS_32 = 2,          // a 32-bit part of such a product: the 32-bit ones, by their own paths
};

struct VariableLookups {
  void* context;
  bool (*windows_folder)(void* context, char* out);
  // The system folder; with `wow64`, the 32-bit one of 64-bit Windows
  // (the system folder itself where there is none).
  bool (*system_folder)(void* context, bool wow64, char* out);
  // Value `name` of Software\Microsoft\Windows\CurrentVersion under
  // HKEY_LOCAL_MACHINE, from the 64-bit view when `view_64`.
  VersionValue (*version_value)(void* context, const char* name, bool view_64, char* out);
  bool (*shell_folder)(void* context, int csidl, char* out);
  LocalDate (*today)(void* context);
  const char* destination_dir;  // null reads as empty
  const char* source_path;
  int is_nt;
  FolderSet folders;
};

// Replaces `text`, exactly one variable ("#name#") in a buffer of at least
// VARIABLE_SIZE bytes, by its value. A registry key that cannot be opened or
// a shell folder without fallback that is unavailable leaves it as it was.
void expand_variable_with(char* text, const VariableLookups& lookups);

// Expands `source` into `work` (work_size bytes), then copies at most
// `limit` bytes of it, terminator included, into `destination` when there is
// one. Returns the length of the expansion in `work` (without terminator),
// which is cut to work_size - 1. `source` may be `destination`.
uint32_t expand_path_text(char* destination, const char* source, uint32_t limit, char* work,
                          uint32_t work_size, const VariableLookups& lookups);
