#include "prefix_snapshot.h"

#include <gtest/gtest.h>

#include "install_support.h"
#include "test_support.h"

namespace {

void walk(const std::string& folder, const std::string& skip, std::set<std::string>* out) {
  WIN32_FIND_DATAA f;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &f);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = f.cFileName;
    if (name == "." || name == "..") continue;
    std::string path = folder + "\\" + name;
    if (_stricmp(path.c_str(), skip.c_str()) == 0) continue;
    out->insert(path);
    if ((f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(f.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
      walk(path, skip, out);
  } while (FindNextFileA(h, &f));
  FindClose(h);
}

// Keys that Wine itself writes: its settings, and the display devices (with
// the display adapters' class and the services' counter) that it enters
// anew when a program opens a display it has not seen.
bool wine_own_key(const std::string& header) {
  for (const char* key : {"\\Software\\Wine\\", "\\Control\\Video", "\\Control\\DeviceClasses\\",
                          "\\Hardware Profiles\\", "\\DEVICEMAP\\VIDEO",
                          "\\Control\\ServiceCurrent]", "{4D36E968-E325-11CE-BFC1-08002BE10318}"})
    if (header.find(key) != std::string::npos) return true;
  return false;
}

}  // namespace

// Every file and folder of drive C but the temporary folder.
std::set<std::string> drive_c() {
  std::string temp = temp_dir();
  if (!temp.empty() && temp.back() == '\\') temp.pop_back();
  std::set<std::string> all;
  walk("C:", temp, &all);
  return all;
}

// The lines of a registry root as regedit exports it.
std::multiset<std::string> registry_lines(const char* root) {
  std::string file = temp_dir() + "\\orvex-export.reg";
  EXPECT_EQ(run_program("regedit /E \"" + file + "\" " + root), 0);
  std::string bytes = read_bytes(file);
  DeleteFileA(file.c_str());
  std::string text;
  if (bytes.size() >= 2 && (uint8_t)bytes[0] == 0xFF && (uint8_t)bytes[1] == 0xFE)
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i + 1] ? '?' : bytes[i];
  else
    text = bytes;
  std::multiset<std::string> lines;
  size_t start = 0;
  bool wine_own = false;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Wine's own settings change as programs run, whatever they do, and so
    // do the display devices its graphics driver enters when a program
    // first opens the display; and Wine lists the host's copy of the demo's
    // font under the name the demo's font takes, which its removal deletes.
    if (!line.empty() && line[0] == '[') wine_own = wine_own_key(line);
    bool host_font = line.rfind("\"DejaVu Sans Mono (TrueType)\"=", 0) == 0;
    if (!wine_own && !host_font && !line.empty()) lines.insert(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

void expect_same(const PrefixState& before, const PrefixState& after) {
  EXPECT_EQ(difference(before.files, after.files), "");
  EXPECT_EQ(difference(before.machine, after.machine), "");
  EXPECT_EQ(difference(before.user, after.user), "");
}
