/*
 * Gives the tests folders of their own, whole-file reads and writes, directory listings, and two
 * ways to install a package: through the probe program, whose output is parsed as JSON, or in this
 * process by stepping the engine over the shared run_state. It also reads the system's pending
 * file operations and restores them byte for byte, so that a test's restart requests do not
 * outlast it. Most file helpers report failure through their return value or ignore it;
 * probe_install alone raises a test expectation.
 */
#include "install_support.h"

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include "app/run_state.h"
#include "base/result_codes.h"
#include "engine/installation.h"
#include "engine/item_folder.h"
#include "package/data_area.h"
#include "system/finish_installation.h"
#include "test_support.h"

namespace {

const char* SESSION_MANAGER = "System\\CurrentControlSet\\Control\\Session Manager";
const char* PENDING_VALUE = "PendingFileRenameOperations";

}  // namespace

// The process ID and tick count keep runs apart; should the name exist all the same, its old
// contents are removed first, so the folder starts empty.
TestFolder::TestFolder(const char* name) {
  char unique[64];
  snprintf(unique, sizeof unique, "orvex-%s-%lu-%lu", name, GetCurrentProcessId(), GetTickCount());
  path_ = temp_dir() + unique;
  remove_tree(path_);
  CreateDirectoryA(path_.c_str(), nullptr);
}

TestFolder::~TestFolder() {
  // The engine leaves the current folder at the last folder it made.
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, sizeof windows);
  // Windows does not remove a folder that is a process's current one, so this must come before
  // remove_tree.
  SetCurrentDirectoryA(windows);
  remove_tree(path_);
}

// Works depth first, because RemoveDirectoryA takes only empty folders. Failures are ignored, and
// a path that does not exist is simply left alone.
void remove_tree(const std::string& path) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      std::string child = path + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        remove_tree(child);
      } else {
        // DeleteFileA refuses read-only files, so the attribute is cleared first.
        SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(child.c_str());
      }
    } while (FindNextFileA(search, &found));
    // An open search keeps a handle on the folder, so it is closed before the folder is removed.
    FindClose(search);
  }
  RemoveDirectoryA(path.c_str());
}

bool write_bytes(const std::string& path, const std::string& bytes) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  bool ok = WriteFile(f, bytes.data(), (DWORD)bytes.size(), &done, nullptr) && done == bytes.size();
  CloseHandle(f);
  return ok;
}

// Sharing for writing lets a file be read while another handle still has it open for writing. An
// empty file gives an empty string, which differs from "<missing>".
std::string read_bytes(const std::string& path) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return "<missing>";
  std::string out(GetFileSize(f, nullptr), '\0');
  DWORD done = 0;
  if (!out.empty()) ReadFile(f, &out[0], (DWORD)out.size(), &done, nullptr);
  CloseHandle(f);
  out.resize(done);
  return out;
}

bool exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool is_read_only(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would
  // count as read-only.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
}

std::vector<std::string> matching(const std::string& folder, const char* pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\" + pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

JsonValue probe_install(const std::string& package, const std::string& options, int* exit_code,
                        const std::string& probe) {
  std::string out;
  int code = run_capture(
      "\"" + (probe.empty() ? probe_path() : probe) + "\" \"" + package + "\" install " + options,
      &out);
  if (exit_code) *exit_code = code;
  JsonValue report;
  EXPECT_TRUE(parse_json(out, &report)) << out;
  return report;
}

int64_t status_of(const JsonValue& report, size_t index) {
  return report["items"].at(index)["status"].number;
}

namespace {

// Asks for the size first, then for the data. False means the value is absent or unreadable, which
// the guard takes as "nothing to restore".
bool read_pending(std::vector<char>* raw) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SESSION_MANAGER, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  DWORD size = 0;
  bool found =
      RegQueryValueExA(key, PENDING_VALUE, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
  if (found) {
    raw->assign(size, 0);
    found = RegQueryValueExA(key, PENDING_VALUE, nullptr, nullptr, (BYTE*)raw->data(), &size) ==
            ERROR_SUCCESS;
    raw->resize(size);
  }
  RegCloseKey(key);
  return found;
}

}  // namespace

// A deletion has an empty target, so the list can't be cut at the first empty string. The texts a,
// "", b, !c, "" give a deletion of a and a move of b to c with replace_existing set; the last ""
// has no partner and ends the loop.
std::vector<PendingRename> pending_renames() {
  std::vector<char> raw;
  std::vector<PendingRename> result;
  if (!read_pending(&raw)) return result;
  std::vector<std::string> texts;
  size_t i = 0;
  while (i < raw.size()) {
    std::string s(raw.data() + i);
    i += s.size() + 1;
    texts.push_back(s);
  }
  // Pairs of source and target; a lone empty string ends the list.
  for (size_t n = 0; n + 1 < texts.size(); n += 2) {
    if (texts[n].empty()) break;
    std::string target = texts[n + 1];
    bool replace = !target.empty() && target[0] == '!';
    result.push_back({texts[n], replace ? target.substr(1) : target, replace});
  }
  return result;
}

PendingRenamesGuard::PendingRenamesGuard() { had_value_ = read_pending(&saved_); }

// The saved bytes go back unparsed, which preserves the empty targets. Where no value existed
// before, one made meanwhile is deleted.
PendingRenamesGuard::~PendingRenamesGuard() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SESSION_MANAGER, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return;
  if (had_value_)
    RegSetValueExA(key, PENDING_VALUE, 0, REG_MULTI_SZ, (const BYTE*)saved_.data(),
                   (DWORD)saved_.size());
  else
    RegDeleteValueA(key, PENDING_VALUE);
  RegCloseKey(key);
}

std::string nt_path(const std::string& path) { return "\\??\\" + path; }

// The caller must have loaded a package, and releases it afterwards. If start_installation
// refuses, no cleanup runs here and result_code tells why.
int install_loaded(const std::string& folder) {
  RunState& s = run_state;
  snprintf(s.destination_dir, PATH_SIZE, "%s", folder.c_str());
  s.directory_accepted = 1;  // as the directory page leaves it
  if (start_installation()) {
    while (install_step()) {
    }
    // The cleanup is skipped only for a cancel command with RESULT_OK. Otherwise kept files are
    // completed if the result is good and the installation still running, and discarded in all
    // other cases; the running flag is cleared last because this choice reads it.
    if (s.wizard_command != COMMAND_CANCEL || s.result_code != RESULT_OK) {
      if (s.result_code == RESULT_OK && s.installation_running)
        finish_pending_items();
      else
        discard_temporary_files();
      release_item_folder();
      close_data_area();
      s.installation_running = 0;
    }
  }
  return s.result_code;
}

namespace {

// A folder's name comes before its contents, as in "chosen", "chosen\first.txt". Without
// with_folders, subfolders are still searched but not listed themselves.
void list_tree(const std::string& folder, const std::string& prefix, bool with_folders,
               std::vector<std::string>* out) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    bool is_folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!is_folder || with_folders) out->push_back(prefix + name);
    if (is_folder) list_tree(folder + "\\" + name, prefix + name + "\\", with_folders, out);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

}  // namespace

std::vector<std::string> tree_below(const std::string& folder, bool with_folders) {
  std::vector<std::string> names;
  list_tree(folder, "", with_folders, &names);
  return names;
}

// Looks at the processes running at the moment of the call and waits up to 30 seconds for each
// whose name starts with "_uninst", in any case. One that has already ended can't be opened and is
// passed over.
void wait_for_uninstaller_copies() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 p = {};
  // Process32First fails unless the structure's size is set.
  p.dwSize = sizeof p;
  for (BOOL more = Process32First(snapshot, &p); more; more = Process32Next(snapshot, &p)) {
    if (_strnicmp(p.szExeFile, "_uninst", 7) != 0) continue;
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, p.th32ProcessID);
    if (h) {
      WaitForSingleObject(h, 30000);
      CloseHandle(h);
    }
  }
  CloseHandle(snapshot);
}
