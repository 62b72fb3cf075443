/*
 * Checks how path variables such as #Windows# expand, comparing the results with what the
 * registry, the Windows API or run state set by the test gives. Most checks go through expanded();
 * in-place expansion and special_folder_path are called directly. Each test begins with a fresh
 * run state and releases it at its end, because the folders of a run are read from that shared
 * state.
 */
#include <gtest/gtest.h>

#include <shlobj.h>
#include <string.h>

#include <string>

#include "app/run_state.h"
#include "base/path_variables.h"
#include "test_support.h"

namespace {

// Measures first, with a null output and EXPANSION_LIMIT as the bound, then expands into a buffer
// of exactly that length plus the terminator. The '?' filler exposes a missing terminator: a
// result of 3 characters would come back as 4, ending in '?'.
std::string expanded(const char* text) {
  uint32_t n = expand_path_variables(nullptr, text, EXPANSION_LIMIT);
  std::string out(n + 1, '?');
  EXPECT_EQ(expand_path_variables(&out[0], text, n + 1), n) << text;
  out.resize(strlen(out.c_str()));
  return out;
}

std::string version_value(const char* name) {
  char value[MAX_PATH] = "";
  DWORD size = sizeof value;
  HKEY k;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0, KEY_READ,
                    &k) == ERROR_SUCCESS) {
    RegQueryValueExA(k, name, nullptr, nullptr, (BYTE*)value, &size);
    RegCloseKey(k);
  }
  return value;
}

std::string shell_folder(int csidl) {
  char path[MAX_PATH] = "";
  SHGetFolderPathA(nullptr, csidl, nullptr, 0, path);
  return path;
}

}  // namespace

TEST(PathVariables, SystemFolders) {
  fresh_run_state();
  const std::string program_files = version_value("ProgramFilesDir");
  const std::string common_files = version_value("CommonFilesDir");
  // An empty string here means the registry value could not be read, so the test stops rather than
  // compare against it.
  ASSERT_FALSE(program_files.empty());
  ASSERT_FALSE(common_files.empty());
  EXPECT_EQ(expanded("#Program Files#\\Sub"), program_files + "\\Sub");
  EXPECT_EQ(expanded("#program files#"), program_files);
  EXPECT_EQ(expanded("#CommonFiles#"), common_files);
  EXPECT_EQ(expanded("#Program Files (x64)#").empty(), false);
  EXPECT_NE(expanded("#Program Files (x64)#"), "#Program Files (x64)#");
  char windows[MAX_PATH], system[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  GetSystemDirectoryA(system, MAX_PATH);
  EXPECT_EQ(expanded("#Windows#"), windows);
  EXPECT_EQ(expanded("#System#\\x.dll"), std::string(system) + "\\x.dll");
  EXPECT_EQ(expanded("#MyDocuments#"), shell_folder(CSIDL_PERSONAL));
  EXPECT_EQ(expanded("#Desktop#"), shell_folder(CSIDL_DESKTOPDIRECTORY));
  EXPECT_EQ(expanded("#AppData#"), shell_folder(CSIDL_APPDATA));
  EXPECT_EQ(expanded("#LocalAppData#"), shell_folder(CSIDL_LOCAL_APPDATA));
  EXPECT_EQ(expanded("#UserDir#"), shell_folder(CSIDL_PROFILE));
  release_run_state();
}

TEST(PathVariables, RunFolders) {
  fresh_run_state();
  strcpy(run_state.source_path, "E:\\SETUP.EXE");
  strcpy(run_state.destination_dir, "D:\\Apps\\");
  EXPECT_EQ(expanded("#SourceDir#\\readme.txt"), "E:\\readme.txt");
  EXPECT_EQ(expanded("#InstallDir#\\bin"), "D:\\Apps\\bin");
  // In place, as with the default folder.
  char text[PATH_SIZE] = "#InstallDir#\\#Nothing#x";
  // The 23 characters shrink to 9: #Nothing# expands to nothing, and the returned length leaves
  // out the terminator.
  EXPECT_EQ(expand_path_variables(text, text, PATH_SIZE), strlen("D:\\Apps\\x"));
  EXPECT_STREQ(text, "D:\\Apps\\x");
  char variable[PATH_SIZE] = "#installdir#";
  expand_variable(variable);
  EXPECT_STREQ(variable, "D:\\Apps");
  SYSTEMTIME t;
  GetLocalTime(&t);
  EXPECT_EQ(expanded("#Year#"), std::to_string(t.wYear));
  EXPECT_EQ(expanded("#Date#").size(), 8u);
  release_run_state();
}

TEST(PathVariables, SpecialFolderPath) {
  fresh_run_state();
  char buffer[PATH_SIZE];
  ASSERT_TRUE(special_folder_path(buffer, CSIDL_FONTS));
  EXPECT_EQ(std::string(buffer), shell_folder(CSIDL_FONTS));
  // A folder the shell does not know: the buffer is not written.
  strcpy(buffer, "unchanged");
  EXPECT_FALSE(special_folder_path(buffer, 0x7F));
  EXPECT_STREQ(buffer, "unchanged");
  release_run_state();
}
