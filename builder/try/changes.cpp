/*
 * Compares two snapshots of files and registry, and sorts the differences for a report. The
 * comparison drops what Wine does by itself while it walks the registry, so the later steps never
 * see that noise. Its result can then be thinned by the files that the next restart deletes, split
 * into groups for a reader, or searched for new uninstall entries; these steps work on the Changes
 * alone, without the snapshots. Thinning has to come before grouping if the groups are to show
 * what stays after a restart. Names are matched without regard to ASCII case, but paths and keys
 * are paired between the snapshots by exact spelling.
 */
#include "try/changes.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "system/removable_keys.h"

namespace orvex::build {

namespace {

bool contains_nocase(const std::string& s, const char* part) {
  return strcasestr(s.c_str(), part) != nullptr;
}

// The size is tested first, because for a string shorter than the ending the subtraction would
// wrap round and point outside the string.
bool ends_nocase(const std::string& s, const char* end) {
  size_t n = strlen(end);
  return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, end) == 0;
}

bool starts_nocase(const std::string& s, const char* start) {
  return strncasecmp(s.c_str(), start, strlen(start)) == 0;
}

// Wine's settings, and the display devices (with the display adapters' and
// monitors' classes and the services' counter) that it enters anew when a
// program opens a display it has not seen.
bool wine_own_key(const std::string& key) {
  // These parts may stand anywhere in the key, so one entry covers every control set and
  // everything below the matched key.
  for (const char* part :
       {"\\Software\\Wine\\", "\\Control\\Video", "\\Control\\DeviceClasses", "\\Hardware Profiles",
        "\\Control\\ServiceCurrent", "{4D36E968-E325-11CE-BFC1-08002BE10318}",
        "{4D36E96E-E325-11CE-BFC1-08002BE10318}"})
    if (contains_nocase(key, part)) return true;
  // The Wine key itself has no backslash after its name, so the list above, which asks for
  // "\Software\Wine\", does not match it and it is tested by its ending.
  return ends_nocase(key, "\\Software\\Wine") || starts_nocase(key, "HKEY_LOCAL_MACHINE\\Hardware");
}

// The host's own fonts that Wine lists by their paths on drive Z:.
bool host_font(const std::string& key, const std::string& data) {
  return ends_nocase(key, "\\CurrentVersion\\Fonts") && starts_nocase(data, "\"Z:\\\\");
}

bool restart_request(const std::string& key, const std::string& name) {
  return ends_nocase(key, "\\Control\\Session Manager") &&
         strcasecmp(name.c_str(), "PendingFileRenameOperations") == 0;
}

// A list that Windows keeps and no uninstallation removes, such as a
// user's Uninstall list, made empty by the first installation into it.
bool windows_list(const std::string& key) {
  uint32_t root;
  std::string path;
  // The prefix is cut off by its length, 19 characters here and 18 for the current user, backslash
  // included. A bare root key without the backslash matches neither branch and is not a list.
  if (starts_nocase(key, "HKEY_LOCAL_MACHINE\\")) {
    root = 0x80000002u;
    path = key.substr(19);
  } else if (starts_nocase(key, "HKEY_CURRENT_USER\\")) {
    root = 0x80000001u;
    path = key.substr(18);
  } else {
    return false;
  }
  KeyVerdict v = removable_key(root, path.c_str(), path.size());
  return v == KEY_HIVE_LEVEL || v == KEY_PROGRAM_LIST || v == KEY_SHARED_LIST;
}

// Lives as long as the program, so values_of() can return a reference to it for a key that a
// snapshot does not have.
const RegistryValues NO_VALUES;

const RegistryValues& values_of(const RegistryTree& tree, const std::string& key) {
  auto it = tree.find(key);
  return it == tree.end() ? NO_VALUES : it->second;
}

void compare_values(const std::string& key, const RegistryValues& before,
                    const RegistryValues& after, std::vector<ValueChange>* out) {
  auto counts = [&](const std::string& name, const std::string& data) {
    return !host_font(key, data) && !restart_request(key, name);
  };
  // A value whose counterpart is ignored is treated as if the counterpart were absent. A Fonts
  // value that goes from "arial.ttf" to a path on Z: is thus reported as removed, not as changed.
  for (const auto& [name, data] : before) {
    if (!counts(name, data)) continue;
    auto it = after.find(name);
    if (it == after.end() || !counts(name, it->second))
      out->push_back({key, name, data, ""});
    else if (it->second != data)
      out->push_back({key, name, data, it->second});
  }
  // Values that counted on both sides were settled by the first loop; this one adds those that are
  // new or whose earlier data was ignored.
  for (const auto& [name, data] : after) {
    if (!counts(name, data)) continue;
    auto it = before.find(name);
    if (it == before.end() || !counts(name, it->second)) out->push_back({key, name, "", data});
  }
}

bool same_state(const FileState& a, const FileState& b) {
  if (a.kind != b.kind) return false;
  // Size and time matter for plain files alone. A folder's time moves whenever something is
  // created or deleted in it, and that is already reported under its own path.
  return a.kind != FileState::file || (a.size == b.size && a.mtime_ns == b.mtime_ns);
}

}  // namespace

Changes compare(const Snapshot& before, const Snapshot& after) {
  Changes c;
  for (const auto& [path, state] : before.files) {
    auto it = after.files.find(path);
    if (it == after.files.end())
      c.files.push_back({path, How::removed, state.kind == FileState::folder});
    else if (!same_state(state, it->second))
      c.files.push_back({path, How::changed, it->second.kind == FileState::folder});
  }
  for (const auto& [path, state] : after.files)
    if (!before.files.count(path))
      c.files.push_back({path, How::added, state.kind == FileState::folder});
  // Removed and changed paths were collected before the added ones, so the two runs have to be
  // merged into one order.
  std::sort(c.files.begin(), c.files.end(),
            [](const FileChange& a, const FileChange& b) { return a.path < b.path; });

  std::vector<std::string> keys;
  for (const auto& [key, values] : before.registry) keys.push_back(key);
  for (const auto& [key, values] : after.registry)
    if (!before.registry.count(key)) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  for (const std::string& key : keys) {
    if (wine_own_key(key)) continue;
    bool was = before.registry.count(key) != 0, is = after.registry.count(key) != 0;
    // A list key that appears or vanishes is not reported, but its values are still compared
    // below. A key present on one side alone is compared with NO_VALUES, so each of its values
    // that counts is reported along with it.
    if (was != is && !windows_list(key)) c.keys.push_back({key, is ? How::added : How::removed});
    compare_values(key, values_of(before.registry, key), values_of(after.registry, key), &c.values);
  }
  return c;
}

void drop_pending_deletions(const std::vector<PendingRename>& pending, Changes* changes) {
  // An empty destination marks a deletion; a pending rename to another name does not take the file
  // out. The paths may differ in case, as Windows file names do.
  auto deleted = [&](const FileChange& f) {
    for (const PendingRename& p : pending)
      if (p.destination.empty() && strcasecmp(p.source.c_str(), f.path.c_str()) == 0) return true;
    return false;
  };
  auto& files = changes->files;
  // Just added files and folders are dropped. One that was there before and is now changed or
  // removed stays in the report even when a deletion is pending for it.
  files.erase(
      std::remove_if(files.begin(), files.end(),
                     [&](const FileChange& f) { return f.how == How::added && deleted(f); }),
      files.end());
}

const std::vector<std::string>& ignored_wine_changes() {
  // These sentences describe the filters used by compare() and have to be changed along with them.
  // The list is built at the first call and shared by later ones.
  static const std::vector<std::string> list = {
      "Wine's own settings (HKCU\\Software\\Wine, HKLM\\Software\\Wine)",
      "the display devices Wine enters when a program opens the display (HKLM\\Hardware, "
      "...\\Control\\Video, ...\\Control\\DeviceClasses, ...\\Hardware Profiles, the display "
      "adapters' and monitors' classes, ...\\Control\\ServiceCurrent)",
      "the host's own fonts that Wine lists in the Fonts keys by their paths on drive Z:",
      "the restart requests (PendingFileRenameOperations): what the next restart deletes is "
      "listed on its own and not counted as left behind",
      "an empty list that Windows keeps (a user's Uninstall list, SharedDLLs, Run ...)",
  };
  return list;
}

std::vector<ChangeGroup> group_changes(const Changes& changes) {
  std::vector<ChangeGroup> groups = {{"files", "files", {}},
                                     {"shortcuts", "shortcuts", {}},
                                     {"fonts", "fonts", {}},
                                     {"registrations", "registrations", {}},
                                     {"uninstall_entry", "uninstall entry", {}},
                                     {"registry", "registry", {}}};
  // The values index the groups above, so both must keep the same order.
  enum { FILES, SHORTCUTS, FONTS, REGISTRATIONS, ENTRY, REGISTRY };
  for (const FileChange& f : changes.files) {
    // The ending is tested before the folder, so a .lnk file inside the fonts folder counts as a
    // shortcut.
    int g = ends_nocase(f.path, ".lnk")                     ? SHORTCUTS
            : starts_nocase(f.path, "C:\\windows\\Fonts\\") ? FONTS
                                                            : FILES;
    groups[g].changes.files.push_back(f);
  }
  auto group_of_key = [](const std::string& key) {
    if (ends_nocase(key, "\\CurrentVersion\\Fonts")) return FONTS;
    // The closing backslash limits this to keys below the list. The Uninstall key itself falls
    // through to the general registry group.
    if (contains_nocase(key, "\\CurrentVersion\\Uninstall\\")) return ENTRY;
    if (contains_nocase(key, "\\Software\\Classes\\") || ends_nocase(key, "\\SharedDLLs") ||
        ends_nocase(key, "\\CurrentVersion\\Run") || ends_nocase(key, "\\CurrentVersion\\RunOnce"))
      return REGISTRATIONS;
    return REGISTRY;
  };
  for (const KeyChange& k : changes.keys) groups[group_of_key(k.key)].changes.keys.push_back(k);
  for (const ValueChange& v : changes.values)
    groups[group_of_key(v.key)].changes.values.push_back(v);
  return groups;
}

std::vector<std::string> added_uninstall_entries(const Changes& changes) {
  std::vector<std::string> entries;
  for (const KeyChange& k : changes.keys) {
    if (k.how != How::added) continue;
    // The search stops at the list's own path, and a further backslash after it means a deeper
    // key: ...\Uninstall\X is taken, ...\Uninstall\X\Y is not.
    const char* at = strcasestr(k.key.c_str(), "\\CurrentVersion\\Uninstall\\");
    // The entry's own key, not one below it.
    if (at && !strchr(at + strlen("\\CurrentVersion\\Uninstall\\"), '\\')) entries.push_back(k.key);
  }
  return entries;
}

}  // namespace orvex::build
