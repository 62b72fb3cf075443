/*
 * Records the sandbox's Windows as two maps, one of drive C's entries and one of registry keys, so
 * that two such records can be compared. The files are read straight from the host's file system,
 * while the registry comes from regedit run inside the sandbox, which must therefore have been
 * started. Paths go to Wine's programs through drive Z: and come back to the host through the
 * drive_c folder.
 */
#include "try/snapshot.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "try/text_forms.h"

namespace fs = std::filesystem;

namespace orvex::build {

namespace {

constexpr double EXPORT_SECONDS = 120;

void read_drive_c(const std::string& prefix, FileTree* files) {
  fs::path root = fs::path(prefix) / "drive_c";
  std::error_code ec;
  size_t root_length = root.string().size();
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::string path = it->path().string();
    struct stat st;
    // lstat looks at a link itself and not at its target, so a dangling link is recorded too. An
    // entry that has vanished since it was listed is skipped.
    if (lstat(path.c_str(), &st) != 0) continue;
    FileState state;
    state.kind = S_ISLNK(st.st_mode)   ? FileState::link
                 : S_ISDIR(st.st_mode) ? FileState::folder
                                       : FileState::file;
    state.size = state.kind == FileState::file ? (uint64_t)st.st_size : 0;
    state.mtime_ns = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
    // With the prefix /p, the host's /p/drive_c/a/b.txt becomes C:\a\b.txt.
    std::string name = "C:" + path.substr(root_length);
    for (char& c : name)
      if (c == '/') c = '\\';
    (*files)[name] = state;
  }
}

bool export_root(Sandbox& sandbox, const char* root, const std::string& file, RegistryTree* tree,
                 std::string* error) {
  std::string target;
  if (!windows_path(file, &target)) return *error = "the run folder's path is not ANSI", false;
  std::error_code ec;
  // Each snapshot of a run exports to the same file names, so without this a regedit that wrote
  // nothing would pass the earlier export off as the new one.
  fs::remove(file, ec);
  int code = 1;
  if (!sandbox.wine({"regedit", "/E", target, root}, EXPORT_SECONDS, &code, error)) return false;
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  if (!read_registry_export(bytes.str(), tree))
    return *error = std::string("regedit exported no ") + root, false;
  return true;
}

}  // namespace

bool windows_path(const std::string& host, std::string* path) {
  // A quote or a line end would change the command line the path goes into.
  for (unsigned char c : host)
    if (c < 0x20 || c == '"') return false;
  std::string ansi;
  if (!utf8_to_ansi(host, &ansi)) return false;
  *path = "Z:" + ansi;
  for (char& c : *path)
    if (c == '/') c = '\\';
  return true;
}

std::string host_path(const Sandbox& sandbox, const std::string& drive_c_path) {
  // Drops the C: in front; a path no longer than that gives drive_c itself.
  std::string rest = drive_c_path.size() > 2 ? drive_c_path.substr(2) : "";
  for (char& c : rest)
    if (c == '\\') c = '/';
  return sandbox.prefix() + "/drive_c" + rest;
}

bool take_snapshot(Sandbox& sandbox, Snapshot* snapshot, std::string* error) {
  read_drive_c(sandbox.prefix(), &snapshot->files);
  std::string folder = sandbox.run_dir() + "/";
  return export_root(sandbox, "HKEY_LOCAL_MACHINE", folder + "hklm.reg", &snapshot->registry,
                     error) &&
         export_root(sandbox, "HKEY_CURRENT_USER", folder + "hkcu.reg", &snapshot->registry, error);
}

}  // namespace orvex::build
