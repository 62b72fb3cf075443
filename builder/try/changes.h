// What a step changed on the prefix: drive C and the registry (HKLM and
// HKCU) compared before and after it, without what Wine itself changes.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "try/registry_export.h"

namespace orvex::build {

struct FileState {
  enum Kind { file, folder, link } kind = file;
  uint64_t size = 0;
  int64_t mtime_ns = 0;
};
// "C:\Program Files\X\a.exe" -> its state.
using FileTree = std::map<std::string, FileState>;

struct Snapshot {
  FileTree files;
  RegistryTree registry;
};

enum class How { added, removed, changed };

struct FileChange {
  std::string path;  // "C:\..."
  How how;
  bool folder = false;
};

struct KeyChange {
  std::string key;  // as exported ("HKEY_CURRENT_USER\Software\X")
  How how;          // added or removed
};

struct ValueChange {
  std::string key;
  std::string name;    // "" for the default value
  std::string before;  // data as exported; empty: the value was not there
  std::string after;   // empty: the value is gone
  How how() const {
    return before.empty() ? How::added : after.empty() ? How::removed : How::changed;
  }
};

struct Changes {
  std::vector<FileChange> files;
  std::vector<KeyChange> keys;
  std::vector<ValueChange> values;
  bool empty() const { return files.empty() && keys.empty() && values.empty(); }
};

// Everything that differs between the two snapshots, but for what Wine
// changes by itself (ignored_wine_changes()) and the restart requests,
// which pending_renames() reads. Sorted by path.
Changes compare(const Snapshot& before, const Snapshot& after);

// Takes out the files that the next restart deletes (the uninstaller's
// temporary copy and its folder): what stays is what stays after it.
void drop_pending_deletions(const std::vector<PendingRename>& pending, Changes* changes);

// What compare() leaves out, in words, for the report.
const std::vector<std::string>& ignored_wine_changes();

// The changes in the parts a reader looks for, each change in one of them:
// shortcuts (.lnk files), fonts (the fonts folder and the Fonts keys),
// registrations (class registrations, shared counts, Run and RunOnce), the
// entries in the list of installed programs, other files, other registry.
struct ChangeGroup {
  const char*
      name;  // "files", "shortcuts", "fonts", "registrations", "uninstall_entry", "registry"
  const char* title;  // for people
  Changes changes;
};
std::vector<ChangeGroup> group_changes(const Changes& changes);

// The keys of entries in the list of installed programs that the changes add.
std::vector<std::string> added_uninstall_entries(const Changes& changes);

}  // namespace orvex::build
