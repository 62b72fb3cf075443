#include "system/default_folder.h"

#include <string.h>

#include "base/file_layer.h"
#include "base/native_view.h"
#include "base/path_variables.h"
#include "engine/engine_state.h"
#include "orvex/format.h"
#include "system/folder_store.h"

using namespace orvex;

namespace {

// Reads value `name` of `key` into scratch_path; true when found.
bool query_folder_value(HKEY root, const char* key, const char* name) {
  char* out = engine_state.scratch_path;
  HKEY k;
  if (open_key(root, key, KEY_READ, &k) != ERROR_SUCCESS) return false;
  DWORD size = PATH_SIZE;
  LONG rc = RegQueryValueExA(k, name, nullptr, nullptr, (BYTE*)out, &size);
  RegCloseKey(k);
  // A value that did not fit leaves the buffer undefined.
  if (rc != ERROR_SUCCESS) size = 0;
  out[size < PATH_SIZE ? size : PATH_SIZE - 1] = 0;
  return rc == ERROR_SUCCESS;
}

// With root 4 the value may name two values, "machine\user": the first is
// read under HKEY_LOCAL_MACHINE, the second under HKEY_CURRENT_USER.
void registry_lookup(MessageTable* t) {
  if (!t->folder_key) return;
  char* value = t->folder_value;
  const char* second = value;
  char* split = nullptr;
  if (t->folder_root == FOLDER_ROOT_MACHINE_THEN_USER && value) {
    split = strchr(value, '\\');
    if (split) {
      *split = 0;
      second = split + 1;
    }
  }
  bool found = query_folder_value(folder_root_key(t->folder_root), t->folder_key, value);
  if (!found && t->folder_root == FOLDER_ROOT_MACHINE_THEN_USER)
    query_folder_value(HKEY_CURRENT_USER, t->folder_key, second);
  if (split) *split = '\\';
}

void ini_lookup(const MessageTable* t) {
  if (!t->ini_file || !t->ini_section || !t->ini_key) return;
  char* file = nullptr;
  if (!expand_into_buffer(t->ini_file, &file)) return;
  GetPrivateProfileStringA(t->ini_section, t->ini_key, "", engine_state.scratch_path, PATH_SIZE,
                           file);
  free_buffer(&file);
}

// "text" becomes text; an opening quote without its closing one stays.
void drop_quotes(char* text) {
  if (text[0] != '"') return;
  char* close = strchr(text + 1, '"');
  if (!close) return;
  size_t n = (size_t)(close - text - 1);
  memmove(text, text + 1, n);
  text[n] = 0;
}

// Keeps the text when it names an existing folder, or a file whose folder
// exists (then cut to that folder); clears it otherwise. The test makes the
// folder current, so the process's current folder is restored afterwards.
void keep_existing_folder(char* text) {
  char saved[MAX_PATH];
  DWORD saved_length = GetCurrentDirectoryA(MAX_PATH, saved);
  if (!SetCurrentDirectoryA(text)) {
    char* last = strrchr(text, '\\');
    if (last && strchr(last + 1, '.')) {
      *last = 0;
      if (!SetCurrentDirectoryA(text)) text[0] = 0;
    } else {
      text[0] = 0;
    }
  }
  if (saved_length > 0 && saved_length < MAX_PATH) SetCurrentDirectoryA(saved);
}

void cut_at_last_backslash(char* text) {
  char* last = strrchr(text, '\\');
  if (last) *last = 0;
}

}  // namespace

void compute_default_folder(MessageTable* t) {
  EngineState& s = engine_state;
  char* found = s.scratch_path;
  found[0] = 0;
  bool take_parent = false;
  if (t->default_folder) {
    if (lstrcmpiA(t->default_folder, PARENT_FOLDER_RULE) == 0) {
      take_parent = true;
    } else {
      lstrcpynA(s.destination_dir, t->default_folder, PATH_SIZE);
    }
  }
  registry_lookup(t);
  if (!found[0]) ini_lookup(t);
  if (found[0]) {
    drop_quotes(found);
    keep_existing_folder(found);
    if (found[0]) {
      if (take_parent) cut_at_last_backslash(found);
      lstrcpynA(s.destination_dir, found, PATH_SIZE);
      if (s.destination_dir[0]) long_path_names(s.destination_dir);
    }
  }
  expand_path_variables(s.destination_dir, s.destination_dir, PATH_SIZE);
}

void long_path_names(char* path) {
  size_t length = strnlen(path, PATH_SIZE);
  if (length < 2 || length >= PATH_SIZE) return;
  char result[PATH_SIZE];
  memcpy(result, path, 2);  // the drive
  size_t used = 2;
  const char* p = path + 2;
  bool any = false;
  for (;;) {
    while (*p == '\\') ++p;
    if (!*p) break;
    const char* end = strchr(p, '\\');
    if (!end) end = p + strlen(p);
    size_t n = (size_t)(end - p);
    if (used + 1 + n >= PATH_SIZE) return;
    result[used] = '\\';
    memcpy(result + used + 1, p, n);
    result[used + 1 + n] = 0;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(result, &found);
    if (h == INVALID_HANDLE_VALUE) return;
    FindClose(h);
    size_t stored = strnlen(found.cFileName, MAX_PATH);
    if (used + 1 + stored >= PATH_SIZE) return;
    memcpy(result + used + 1, found.cFileName, stored + 1);
    used += 1 + stored;
    any = true;
    p = end;
  }
  // A bare drive root stays as it is: "C:\" must not become "C:".
  if (any) memcpy(path, result, used + 1);
}

void find_default_folders() {
  EngineState& s = engine_state;
  for (int i = 0; i < s.language_count; ++i) {
    compute_default_folder(&s.languages[i].table);
    memcpy(s.language_dirs[i], s.destination_dir, PATH_SIZE);
  }
  if (s.current_language >= 0)
    memcpy(s.destination_dir, s.language_dirs[s.current_language], PATH_SIZE);
}
