/*
 * Checks that the destination folder can be used and that its drive has room for the items. The
 * folder check works on a local copy of destination_dir, proves the folder by making it the
 * current directory, and writes the normalized path back. The space check walks the item records,
 * resolving destinations to see what is already there, and so overwrites item_path and may change
 * item flags and readonly_targets. Sizes are rounded to whole clusters, whose size comes from the
 * same query as the free space.
 */
#include "engine/folder_checks.h"

#include <windows.h>

#include <string.h>

#include "base/path_ops.h"
#include "base/safe_loading.h"
#include "base/user_prompt.h"
#include "engine/destination.h"
#include "engine/engine_state.h"
#include "engine/folders.h"
#include "orvex/items.h"
#include "orvex/message_table_format.h"
#include "package/languages.h"

using namespace orvex;

namespace {

constexpr uint32_t MSG_CREATE_FOLDER = 6;  // (7, 6)

typedef BOOL(WINAPI* FreeSpaceEx)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);

// The drive's free space through GetDiskFreeSpaceExA, where the system has it.
uint32_t free_space_ex(const char* path) {
  HMODULE kernel = load_system_library("KERNEL32.DLL");
  if (!kernel) return SPACE_UNKNOWN;
  FreeSpaceEx query = (FreeSpaceEx)(void*)GetProcAddress(kernel, "GetDiskFreeSpaceExA");
  uint32_t answer = SPACE_UNKNOWN;
  char root[PATH_SIZE];
  if (query && copy_whole(root, PATH_SIZE, path)) {
    // GetDiskFreeSpaceExA requires a UNC name to end in a backslash.
    if (root[0] == '\\' && root[1] == '\\')
      add_backslash(root, PATH_SIZE);
    else
      strip_backslash(root);
    ULARGE_INTEGER caller_free, total, all_free;
    if (query(root, &caller_free, &total, &all_free)) {
      uint32_t high = caller_free.HighPart, low = caller_free.LowPart;
      // HighPart counts units of 4 GB, or 4194304 KB: a high part of 1 with 2097152 low bytes
      // gives 4196352 KB. From 0x400 units on, the count would not fit 32 bits.
      answer = high >= 0x400 ? SPACE_PLENTY : high * 4194304u + low / 1024;
    }
  }
  FreeLibrary(kernel);
  return answer;
}

// Adds what an item needs on top of what is there already.
void count_item(ItemRecord record, uint64_t unit, bool marked_only, uint64_t* need,
                uint64_t* largest) {
  EngineState& s = engine_state;
  uint64_t r = round_up(item_file_size(record), unit);
  if (r > *largest) *largest = r;
  uint32_t flags = item_flags(record);
  bool fonts = item_destination_kind(record) == DEST_FONTS;
  // In this mode an unmarked item other than a font counts in full, without a look at the disk.
  if (marked_only && !fonts && !(flags & ITEM_CHECK_IN_USE)) {
    *need += r;
    return;
  }
  resolve_destination(record);
  // A refused destination adds nothing to `need`, though its size may already have raised
  // `largest`.
  if (!s.item_path[0]) return;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(s.item_path, &found);
  if (search == INVALID_HANDLE_VALUE) {
    *need += r;
    return;
  }
  FindClose(search);
  uint64_t existing = round_up(found.nFileSizeLow, unit);
  // Only growth counts: with 4 KB clusters, 10000 bytes over an existing 5000 need 12288 - 8192 =
  // 4096 more. A smaller new file gives no credit.
  if (r > existing) *need += r - existing;
  if (fonts)
    set_item_flags(record, flags | ITEM_NOT_LOGGED);  // there before: not removed later
  else if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
    s.readonly_targets = true;
}

// The folder as the check left it becomes destination_dir: accepted, with
// its backslash; refused, without it (the form an error reports).
ResultCode checked(const char* folder, ResultCode answer) {
  // Copies the full PATH_SIZE bytes, so `folder` must be a buffer of that size.
  memcpy(engine_state.destination_dir, folder, PATH_SIZE);
  return answer;
}

}  // namespace

ResultCode validate_directory() {
  char folder[PATH_SIZE];
  memcpy(folder, engine_state.destination_dir, PATH_SIZE);
  strip_backslash(folder);
  if (!folder[0]) return FOLDER_INVALID;
  char full[PATH_SIZE];
  DWORD n = GetFullPathNameA(folder, PATH_SIZE, full, nullptr);
  // On success `n` excludes the terminator, hence n + 1; if the full path fails or does not fit,
  // the path stays as given.
  if (n > 0 && n < PATH_SIZE) memcpy(folder, full, n + 1);
  if (SetCurrentDirectoryA(folder)) {
    add_backslash(folder, PATH_SIZE);
    return checked(folder, RESULT_OK);
  }
  const char* question = message_text(MT_GROUP_GENERAL, MSG_CREATE_FOLDER);
  // An empty question text means that the folder is created without asking.
  if (*question && message_box(question, MB_ICONQUESTION | MB_YESNO) != IDYES)
    return checked(folder, FOLDER_DECLINED);
  add_backslash(folder, PATH_SIZE);
  // Here the folder is accepted before it exists; creating it is left for later.
  if (in_single_page()) return checked(folder, RESULT_OK);
  create_folder_path(folder);
  strip_backslash(folder);
  // This decides whether the creation worked, as no result is taken from create_folder_path.
  if (!SetCurrentDirectoryA(folder)) return checked(folder, FOLDER_INVALID);
  add_backslash(folder, PATH_SIZE);
  return checked(folder, RESULT_OK);
}

bool check_disk_space() {
  EngineState& s = engine_state;
  uint32_t cluster = 1;
  uint32_t free = free_space_kb(s.destination_dir, &cluster);
  uint64_t unit = (uint64_t)cluster * 1024;
  s.readonly_targets = false;
  uint64_t need = 0, largest = 0;
  bool marked_only = s.active_messages && (s.active_messages->flags & MT_SPACE_MARKED_ONLY);
  ItemRecord record = s.first_item;
  for (uint32_t i = 0; i < s.item_count; ++i, record = next_record(record)) {
    if (item_flags(record) & (ITEM_IN_SOURCE_FOLDER | ITEM_FOLDER)) continue;
    count_item(record, unit, marked_only, &need, &largest);
  }
  // Tested only after the walk, so the item flags and readonly_targets are set even when the free
  // space is unknown. True means too little room, and an exact fit counts as too little.
  if (free == SPACE_UNKNOWN) return false;
  uint64_t needed_kb = (need + largest) / 1024;
  return needed_kb >= free;
}

uint32_t free_space_kb(const char* path, uint32_t* cluster_kb) {
  if (cluster_kb) *cluster_kb = 1;
  if (!path || !path[0]) return SPACE_UNKNOWN;
  char root[PATH_SIZE];
  if (!copy_whole(root, PATH_SIZE, path)) return SPACE_UNKNOWN;
  if (root[0] && root[1] == ':' && root[2] == '\\') root[3] = 0;
  uint32_t answer = free_space_ex(root);
  // Without a request for the cluster size, the second query is not needed.
  if (answer != SPACE_UNKNOWN && !cluster_kb) return answer;
  if (root[0] && root[1] == ':') {
    root[2] = '\\';
    root[3] = 0;
  }
  DWORD sectors = 0, bytes = 0, free_clusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceA(root, &sectors, &bytes, &free_clusters, &clusters)) return answer;
  uint32_t cluster_bytes = sectors * bytes;
  // Dividing by 256 before multiplying keeps the 32-bit product smaller: 4096-byte clusters, 1000
  // of them free, give 16 * 1000 / 4 = 4000 KB.
  if (answer == SPACE_UNKNOWN) answer = (cluster_bytes / 256) * free_clusters / 4;
  // Rounded up, so that 512-byte clusters count as 1 KB and not 0.
  uint32_t kb = (cluster_bytes + 1023) / 1024;
  if (cluster_kb) *cluster_kb = kb ? kb : 1;
  return answer;
}

// Counts each item at its full rounded size, whatever is already on the disk; a cluster size of 0
// is taken as 1 KB.
uint64_t required_bytes(uint32_t cluster_kb) {
  const EngineState& s = engine_state;
  uint64_t unit = (uint64_t)(cluster_kb ? cluster_kb : 1) * 1024;
  uint64_t total = 0;
  ItemRecord record = s.first_item;
  for (uint32_t i = 0; i < s.item_count; ++i, record = next_record(record))
    total += round_up(item_file_size(record), unit);
  return total;
}
