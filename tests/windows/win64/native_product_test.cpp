// A 64-bit product installed and removed on 64-bit Windows: run whole in a
// 64-bit prefix of its own (scripts/win64-prefix.sh). This test program is
// a 32-bit one like the engine, so it names the native system folder with
// the redirection off and each registry view by its flag.
#include <windows.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <string>

#include "driver_support.h"
#include "install_support.h"
#include "orvex/uninstall_format.h"
#include "test_support.h"

namespace {

constexpr REGSAM VIEW_64 = KEY_WOW64_64KEY, VIEW_32 = KEY_WOW64_32KEY;
const std::string FOLDER = "C:\\Program Files\\Orvex Native";
const std::string PART_32 = "C:\\Program Files (x86)\\Orvex Native x86\\demo.exe";
const std::string ENTRY = std::string(orvex::UNINSTALL_KEY) + "Orvex Native";
const char FOLDER_KEY[] = "Software\\Orvex\\Native";
const char COMPONENT_KEY[] = "Software\\OrvexTests\\NativeComponent";
const char LIBRARY_KEY[] = "Software\\Classes\\TypeLib\\{5D2C1F0E-3B4A-4968-8776-A5B4C3D2E1F0}";

std::string last_line(const DriverRun& run) { return run.lines.empty() ? "" : run.lines.back(); }

bool key_in_view(const std::string& key, REGSAM view) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | view, &k) != ERROR_SUCCESS)
    return false;
  RegCloseKey(k);
  return true;
}

std::string text_in_view(const std::string& key, const char* name, REGSAM view) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | view, &k) != ERROR_SUCCESS)
    return "<missing>";
  char data[1024] = {};
  DWORD size = sizeof data - 1;
  LONG rc = RegQueryValueExA(k, name, nullptr, nullptr, (BYTE*)data, &size);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS ? std::string(data) : "<missing>";
}

bool value_in_view(const std::string& key, const std::string& name, REGSAM view) {
  return text_in_view(key, name.c_str(), view) != "<missing>";
}

// The native system folder's file, looked at without the redirection.
bool in_native_system(const std::string& name) {
  char system[MAX_PATH];
  GetSystemDirectoryA(system, MAX_PATH);
  void* previous = nullptr;
  Wow64DisableWow64FsRedirection(&previous);
  bool there =
      GetFileAttributesA((std::string(system) + "\\" + name).c_str()) != INVALID_FILE_ATTRIBUTES;
  Wow64RevertWow64FsRedirection(previous);
  return there;
}

bool in_wow64_system(const std::string& name) {
  char system[MAX_PATH];
  GetSystemWow64DirectoryA(system, MAX_PATH);
  return GetFileAttributesA((std::string(system) + "\\" + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string native_system_path(const std::string& name) {
  char system[MAX_PATH];
  GetSystemDirectoryA(system, MAX_PATH);
  return std::string(system) + "\\" + name;
}

std::string menu_shortcut() {
  char programs[MAX_PATH];
  SHGetSpecialFolderPathA(nullptr, programs, CSIDL_PROGRAMS, FALSE);
  return std::string(programs) + "\\Orvex Native\\Orvex Native.lnk";
}

bool delete_tree_in_view(const std::string& key, REGSAM view) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | view, &k) != ERROR_SUCCESS)
    return true;
  char sub[256];
  while (RegEnumKeyA(k, 0, sub, sizeof sub) == ERROR_SUCCESS)
    if (!delete_tree_in_view(key + "\\" + sub, view)) break;
  RegCloseKey(k);
  return RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), view, 0) == ERROR_SUCCESS;
}

void clean() {
  remove_tree(FOLDER);
  remove_tree("C:\\Program Files (x86)\\Orvex Native x86");
  for (REGSAM view : {VIEW_64, VIEW_32})
    for (const char* key : {ENTRY.c_str(), FOLDER_KEY, COMPONENT_KEY, LIBRARY_KEY})
      delete_tree_in_view(key, view);
}

}  // namespace

// Installed: the programs in C:\Program Files, the shared library in the
// native system folder, the 32-bit part in C:\Program Files (x86); the
// entry, the stored folder, the shared count, the component's and the
// type library's registration in the 64-bit view only; the shortcut to the
// native path. Removed: all of it.
TEST(NativeProduct, InstallsNativeAndRemovesCleanly) {
  clean();
  const std::string shared = "orvex-native-shared.dll";
  // Counting needs the key: a new prefix has none.
  HKEY counts;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, orvex::SHARED_DLLS_KEY, 0, nullptr, 0,
                            KEY_ALL_ACCESS | VIEW_64, nullptr, &counts, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(counts);
  DriverRun run = drive({"start \"" + built("native-product/setup.exe") + "\"", "wait-box",
                         "answer yes",  // the installation page makes the folder
                         "wait-page 10", "click bar:2", "wait-exit"});
  ASSERT_EQ(last_line(run), "ok exit 0") << run.output;

  EXPECT_TRUE(exists(FOLDER + "\\bin\\orvex-native.exe"));
  EXPECT_TRUE(exists(FOLDER + "\\Uninstall.exe"));
  EXPECT_FALSE(exists("C:\\Program Files (x86)\\Orvex Native"));
  EXPECT_TRUE(in_native_system(shared));
  EXPECT_FALSE(in_wow64_system(shared));
  EXPECT_TRUE(exists(PART_32));

  EXPECT_EQ(text_in_view(ENTRY, "DisplayName", VIEW_64), "Orvex Native");
  EXPECT_EQ(text_in_view(ENTRY, "UninstallString", VIEW_64), "\"" + FOLDER + "\\Uninstall.exe\"");
  EXPECT_EQ(text_in_view(FOLDER_KEY, "InstallDir", VIEW_64), FOLDER);
  EXPECT_TRUE(value_in_view(orvex::SHARED_DLLS_KEY, native_system_path(shared), VIEW_64));
  EXPECT_TRUE(key_in_view(COMPONENT_KEY, VIEW_64));
  const std::string library = std::string(LIBRARY_KEY) + "\\2.1";
  EXPECT_EQ(text_in_view(library, "", VIEW_64), "Orvex native library");
  EXPECT_EQ(text_in_view(library + "\\0\\win64", "", VIEW_64), FOLDER + "\\bin\\orvex-native.tlb");
  // (TypeLib is one key for both views: Windows 7 on, and Wine, share it.)
  for (const std::string& key : {ENTRY, std::string(FOLDER_KEY), std::string(COMPONENT_KEY)})
    EXPECT_FALSE(key_in_view(key, VIEW_32)) << key;
  EXPECT_FALSE(value_in_view(orvex::SHARED_DLLS_KEY, native_system_path(shared), VIEW_32));

  std::string link = read_bytes(menu_shortcut());
  EXPECT_NE(link.find(FOLDER + "\\bin\\orvex-native.exe"), std::string::npos);
  EXPECT_EQ(link.find("(x86)"), std::string::npos);

  std::string listed;
  run_capture("uninstaller.exe --list", &listed);
  EXPECT_NE(listed.find("Orvex Native"), std::string::npos) << listed;

  // The removal asks about the shared library whose count falls to 0; /Q
  // removes it without asking.
  DriverRun removal = drive({"start \"" + FOLDER + "\\Uninstall.exe\" /Q", "wait-exit 60000"});
  EXPECT_EQ(last_line(removal), "ok exit 0") << removal.output;
  wait_for_uninstaller_copies();  // the copy removes the folder after the first one ends
  EXPECT_FALSE(exists(FOLDER));
  EXPECT_FALSE(exists(PART_32));
  EXPECT_FALSE(in_native_system(shared));
  EXPECT_FALSE(exists(menu_shortcut()));
  for (const std::string& key : {ENTRY, std::string(FOLDER_KEY), std::string(COMPONENT_KEY)})
    EXPECT_FALSE(key_in_view(key, VIEW_64)) << key;
  EXPECT_FALSE(value_in_view(orvex::SHARED_DLLS_KEY, native_system_path(shared), VIEW_64));
  clean();
}
