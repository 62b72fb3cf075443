#include "engine/destination.h"

#include <windows.h>

#include <shlobj.h>
#include <string.h>
#include <winver.h>

#include "base/file_layer.h"
#include "base/native_view.h"
#include "base/path_ops.h"
#include "base/path_variables.h"
#include "engine/engine_state.h"
#include "engine/install_paths.h"
#include "engine/version_library.h"

using namespace orvex;

namespace {

// Appends `text` to the path in `out`; false, with the path unchanged,
// when the result does not fit.
bool append_whole(char* out, size_t size, const char* text) {
  size_t used = strnlen(out, size);
  return used < size && copy_whole(out + used, size - used, text);
}

const char* after_last_backslash(const char* path) {
  const char* slash = strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

// Keeps the start of a path that is refused (it does not fit, or it would
// lead out of its folder), for the error report, and leaves item_path
// empty. Never in use.
bool refuse(const char* folder, const char* separator, const char* name) {
  EngineState& s = engine_state;
  char* start = s.refused_destination;
  start[0] = 0;
  const char* parts[] = {folder, separator, name};
  for (const char* part : parts) {
    size_t used = strlen(start);
    size_t room = PATH_SIZE - 1 - used;
    size_t n = strnlen(part, room);
    memcpy(start + used, part, n);
    start[used + n] = 0;
  }
  s.item_path[0] = 0;
  s.destination_refused = true;
  return false;
}

// A 32-bit part's shared file goes to the 32-bit system folder, by its own
// path, where the search named the system folder.
void to_wow64_folder(char* folder) {
  char system[PATH_SIZE], wow64[PATH_SIZE];
  UINT n = GetSystemDirectoryA(system, PATH_SIZE);
  if (n > 0 && n < PATH_SIZE && lstrcmpiA(folder, system) == 0 &&
      wow64_system_folder(wow64, PATH_SIZE))
    memcpy(folder, wow64, strlen(wow64) + 1);
}

// What the search for a shared file's folder found out about the file.
enum class SharedFile { too_long, in_use, free, not_asked };

// Folder of a shared file as VerFindFileA names it, else the System folder.
// `folder` holds the application folder on entry. too_long when the named
// folder does not fit, else the in-use answer of VerFindFileA (not_asked:
// the ordinary test applies). For a 32-bit part (`part_32`) the System folder
// is the 32-bit one.
SharedFile shared_folder(char* folder, const char* name, bool part_32) {
  char* buffers = nullptr;
  if (!alloc_buffer(3 * PATH_SIZE, &buffers)) {
    folder[0] = 0;
    return GetSystemDirectoryA(folder, PATH_SIZE) < PATH_SIZE ? SharedFile::free
                                                              : SharedFile::too_long;
  }
  char* destination = buffers;
  char* current = buffers + PATH_SIZE;
  char* windows = buffers + 2 * PATH_SIZE;
  destination[0] = current[0] = windows[0] = 0;
  strip_backslash(folder);
  GetWindowsDirectoryA(windows, PATH_SIZE);
  UINT current_size = PATH_SIZE, destination_size = PATH_SIZE;
  // Without the library nothing is known: the System folder.
  const VersionLibrary* library = version_library();
  DWORD found = 0;
  if (library) {
    // A 64-bit file in use is looked for in the native system folder; a
    // 32-bit part's in the one Windows gives this program.
    NativeFiles native(part_32 ? "" : nullptr);
    found = library->find_file(VFFF_ISSHAREDFILE, const_cast<char*>(name), windows, folder, current,
                               &current_size, destination, &destination_size);
  }
  SharedFile result = (found & VFF_FILEINUSE) ? SharedFile::in_use : SharedFile::not_asked;
  if (found & VFF_BUFFTOOSMALL) {
    result = SharedFile::too_long;
  } else if (destination[0]) {
    memcpy(folder, destination, strnlen(destination, PATH_SIZE - 1) + 1);
    folder[PATH_SIZE - 1] = 0;
  } else {
    folder[0] = 0;
    if (GetSystemDirectoryA(folder, PATH_SIZE) >= PATH_SIZE) result = SharedFile::too_long;
  }
  free_buffer(&buffers);
  if (part_32) to_wow64_folder(folder);
  return result;
}

}  // namespace

bool resolve_destination(ItemRecord record) {
  EngineState& s = engine_state;
  char* path = s.item_path;
  s.destination_refused = false;
  s.refused_destination[0] = 0;
  const char* relative = item_string(record, ITEM_RELATIVE_PATH);
  path[0] = 0;
  copy_whole(path, PATH_SIZE, s.destination_dir);

  if (item_flags(record) & ITEM_IN_SOURCE_FOLDER) {
    // The setup file's folder, backslash included, then the relative path.
    size_t folder = (size_t)(after_last_backslash(s.source_path) - s.source_path);
    memcpy(path, s.source_path, folder);
    path[folder] = 0;
    if (!append_whole(path, ITEM_PATH_SIZE, relative)) return refuse(path, "", relative);
    return false;
  }

  uint32_t kind = item_destination_kind(record);
  const char* name = destination_keeps_folders(kind) ? relative : after_last_backslash(relative);
  bool part_32 = s.native_64 && (item_flags2(record) & ITEM2_X86);
  bool test_in_use = false;
  bool in_use = false;
  switch (kind) {
    case DEST_WINDOWS:
      if (GetWindowsDirectoryA(path, PATH_SIZE) >= PATH_SIZE) return refuse("", "", name);
      break;
    case DEST_SHARED: {
      SharedFile shared = shared_folder(path, name, part_32);
      if (shared == SharedFile::too_long) return refuse(path, "\\", name);
      in_use = shared == SharedFile::in_use;
      test_in_use = shared == SharedFile::not_asked;
      break;
    }
    case DEST_FONTS:
      special_folder_path(path, CSIDL_FONTS);
      test_in_use = true;
      break;
    case DEST_DESKTOP:
      special_folder_path(path, CSIDL_DESKTOPDIRECTORY);
      break;
    case DEST_CUSTOM: {
      const char* custom = item_string(record, ITEM_CUSTOM_FOLDER);
      if (!copy_whole(path, ITEM_PATH_SIZE, custom)) return refuse(custom, "\\", name);
      s.part_32 = part_32;
      uint32_t length = expand_path_variables(path, path, PATH_SIZE);
      s.part_32 = 0;
      if (length >= PATH_SIZE) return refuse(path, "\\", name);
      // A folder that is not absolute would be taken from the current one.
      if (!is_absolute_path(path)) return refuse(path, "\\", name);
      break;
    }
    case DEST_DOCUMENTS:
      special_folder_path(path, CSIDL_PERSONAL);
      break;
    case DEST_APPDATA:
      special_folder_path(path, CSIDL_APPDATA);
      break;
    default:
      break;
  }

  add_backslash(path, ITEM_PATH_SIZE);
  if (!stays_inside(name, (item_flags(record) & ITEM_FOLDER) != 0)) return refuse(path, "", name);
  if (!append_whole(path, ITEM_PATH_SIZE, name)) return refuse(path, "", name);
  return test_in_use ? file_in_use(path) : in_use;
}

bool file_in_use(const char* path) {
  NativeFiles native(path);
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES && GetLastError() != ERROR_ACCESS_DENIED) return false;
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY)) {
    HANDLE file = open_file(path, READ_WRITE_MODE);
    if (file == INVALID_HANDLE_VALUE) return true;
    close_file(file);
    return false;
  }
  // Read-only, or its attributes were denied: open it writable for the test
  // and give the read-only attribute back afterwards.
  bool known = attributes != INVALID_FILE_ATTRIBUTES;
  DWORD writable = known ? attributes & ~FILE_ATTRIBUTE_READONLY : 0;
  SetFileAttributesA(path, writable ? writable : FILE_ATTRIBUTE_NORMAL);
  DWORD cleared = GetFileAttributesA(path);
  if (cleared == INVALID_FILE_ATTRIBUTES || (cleared & FILE_ATTRIBUTE_READONLY)) return true;
  DWORD restored = known ? attributes : cleared | FILE_ATTRIBUTE_READONLY;
  HANDLE file = open_file(path, READ_WRITE_MODE);
  bool in_use = file == INVALID_HANDLE_VALUE;
  close_file(file);
  SetFileAttributesA(path, restored);
  return in_use;
}
