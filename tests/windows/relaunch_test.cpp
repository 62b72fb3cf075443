// The copy of the engine in the temporary folder: its name, its contents,
// and its registration under RunOnce. The runs that start it are in
// private/relaunch_run_test.cpp.
#include <windows.h>
#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <atomic>
#include <string>
#include <thread>

#include "app/relaunch.h"
#include "app/run_state.h"
#include "base/copy_folder.h"
#include "engine/run_once.h"
#include "install_support.h"
#include "package/package_reader.h"
#include "test_support.h"
#include "tests/packages/test_package_names.h"

using namespace test_packages;

namespace {

const char RUN_ONCE[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

void set_run_once_value(const char* name, const char* value) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, RUN_ONCE, &key), ERROR_SUCCESS);
  if (value)
    RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
  else
    RegDeleteValueA(key, name);
  RegCloseKey(key);
}

}  // namespace

// Names already taken in the folder are passed over, and the new file is
// created empty.
TEST(Relaunch, TheCopyTakesTheFirstFreeNumber) {
  TestFolder temp("copy-names");
  ASSERT_TRUE(write_bytes(temp / "_inst1.exe", "one") && write_bytes(temp / "_inst2.exe", "two"));
  char path[PATH_SIZE];
  HANDLE file = create_numbered_file((temp.path() + "\\").c_str(), "_inst%d.exe", path);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_EQ(std::string(path), temp / "_inst3.exe");
  EXPECT_EQ(read_bytes(path), "");
  EXPECT_EQ(read_bytes(temp / "_inst1.exe"), "one") << "a taken name is left alone";
}

// Elevated (as every process under Wine is), each copy gets a new folder
// of random name; the copy and its folder go together. (Wine keeps no
// access list of a folder in the prefix: the one that admits only
// administrators and SYSTEM cannot be read back here.)
TEST(Relaunch, AnElevatedCopyLiesInAFolderOfItsOwn) {
  TestFolder temp("copy-folder");
  TempFolderOverride use_temp(temp.path());  // without its backslash: one is added
  char first[PATH_SIZE], second[PATH_SIZE];
  HANDLE a = create_temp_copy_file(first, "_inst%d.exe");
  HANDLE b = create_temp_copy_file(second, "_inst%d.exe");
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  ASSERT_NE(b, INVALID_HANDLE_VALUE);
  CloseHandle(a);
  CloseHandle(b);
  for (const std::string path : {first, second}) {
    std::string folder = path.substr(0, path.rfind('\\'));
    EXPECT_EQ(path.substr(folder.size()), "\\_inst1.exe");
    ASSERT_EQ(folder.size(), temp.path().size() + 1 + 3 + 16) << folder;
    EXPECT_EQ(folder.substr(0, temp.path().size() + 4), temp / "~ox");
    EXPECT_EQ(folder.find_first_not_of("0123456789abcdef", temp.path().size() + 4),
              std::string::npos)
        << folder;
  }
  EXPECT_NE(std::string(first), std::string(second));
  remove_copy(first, true);
  remove_copy(second, true);
  EXPECT_EQ(matching(temp.path(), "~ox*"), std::vector<std::string>{}) << "nothing left";
}

// Held, the copy can be neither written, nor replaced, renamed or deleted,
// and a program still starts from it; a copy that is not what was written
// is not held.
TEST(Relaunch, AHeldCopyCannotBeChangedAndStillStarts) {
  TestFolder temp("copy-held");
  const std::string image = read_bytes(probe_path()), copy = temp / "_inst1.exe";
  ASSERT_TRUE(write_bytes(copy, image) && write_bytes(temp / "other.exe", "other"));
  EXPECT_EQ(hold_copy(copy.c_str(), image.data(), (uint32_t)image.size() - 1), INVALID_HANDLE_VALUE)
      << "one byte more than expected";
  std::string changed = image;
  changed[image.size() / 2] ^= 1;
  EXPECT_EQ(hold_copy(copy.c_str(), changed.data(), (uint32_t)changed.size()), INVALID_HANDLE_VALUE)
      << "one byte different";
  HANDLE held = hold_copy(copy.c_str(), image.data(), (uint32_t)image.size());
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  HANDLE writer = CreateFileA(copy.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE) << "opened for writing";
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  EXPECT_FALSE(MoveFileExA((temp / "other.exe").c_str(), copy.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(MoveFileA(copy.c_str(), (temp / "moved.exe").c_str()));
  EXPECT_FALSE(DeleteFileA(copy.c_str()));
  EXPECT_EQ(run_program("\"" + copy + "\" version"),
            run_program("\"" + probe_path() + "\" version"))
      << "started from the held file";
  CloseHandle(held);
  EXPECT_EQ(read_bytes(copy), image);
}

// After the wizard the copy is the first data_start bytes of the setup
// file, registered under the first free OXLaunch name with the language
// number and /N; the next registration of the run goes on from there.
TEST(Relaunch, AfterTheRestartTheCopyIsRegisteredUnderRunOnce) {
  TestFolder temp("copy-run-once");
  TempFolderOverride use_temp(temp.path() + "\\");
  set_run_once_value("OXLaunch000", "taken");
  ASSERT_TRUE(load_package_file(test_package_path(GOOD_EXE)));
  run_state.launch_at_end = 0;
  uint32_t data_start = run_state.data_start;
  EXPECT_TRUE(relaunch(SW_SHOWNORMAL, RELAUNCH_AFTER_RESTART));
  std::string copy = run_state.scratch_path;
  EXPECT_EQ(copy.rfind(temp / "~ox", 0), 0u) << copy;
  EXPECT_EQ(copy.substr(copy.size() - 11), "\\_inst1.exe");
  EXPECT_EQ(read_bytes(copy), read_bytes(test_package_path(GOOD_EXE)).substr(0, data_start));
  EXPECT_EQ(run_once_value("OXLaunch001"), "\"" + copy + "\" /B1 /DEL /N");
  EXPECT_EQ(store_run_once_command("later"), RUN_ONCE_STORED);
  EXPECT_EQ(run_once_value("OXLaunch002"), "later");
  release_package();
  release_run_state();
  for (const char* name : {"OXLaunch000", "OXLaunch001", "OXLaunch002"})
    set_run_once_value(name, nullptr);
  remove_copy(copy.c_str(), true);
}

// A setup file without a package, or none at all, gives no copy, and
// leaves no part of one in the folder.
TEST(Relaunch, NoPackageNoCopy) {
  TestFolder temp("copy-none");
  TempFolderOverride use_temp(temp.path());
  for (const std::string& source : {test_package_path(NO_PACKAGE_EXE), temp / "missing.exe"}) {
    fresh_run_state();
    snprintf(run_state.source_path, PATH_SIZE, "%s", source.c_str());
    EXPECT_FALSE(relaunch(SW_SHOWNORMAL, RELAUNCH_NOW)) << source;
    release_run_state();
  }
  EXPECT_EQ(matching(temp.path(), "~ox*"), std::vector<std::string>{}) << "no folder for a copy";
  EXPECT_TRUE(matching(temp.path(), "_inst*.exe").empty());
}

namespace {

// Every _inst*.exe in `folder` and the folders below it.
void find_copies(const std::string& folder, std::vector<std::string>* out) {
  WIN32_FIND_DATAA f;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &f);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = f.cFileName, path = folder + "\\" + name;
    if (name == "." || name == "..") continue;
    if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      find_copies(path, out);
    else if (_strnicmp(name.c_str(), "_inst", 5) == 0)
      out->push_back(path);
  } while (FindNextFileA(h, &f));
  FindClose(h);
}

void end_processes_named(const char* name) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 p = {};
  p.dwSize = sizeof p;
  for (BOOL more = Process32First(snapshot, &p); more; more = Process32Next(snapshot, &p)) {
    if (_stricmp(p.szExeFile, name) != 0) continue;
    HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, p.th32ProcessID);
    if (!h) continue;
    TerminateProcess(h, 0);
    WaitForSingleObject(h, 10000);
    CloseHandle(h);
  }
  CloseHandle(snapshot);
}

}  // namespace

// Another process of the same user tries, for the whole relaunch, to write
// its own program over the copy or put it in the copy's place: the copy
// that starts is the engine, and the planted program never runs. Under Wine
// the protected folder's access list does not keep the swapper out, so it
// may get a swap in between the writing and the holding of the copy: the
// relaunch then finds the copy changed and starts nothing.
TEST(Relaunch, ASwapperNeverGetsItsProgramRun) {
  PendingRenamesGuard restart_requests;  // the copy's own deletion
  const std::string marker = "C:\\orvex-planted.txt";
  DeleteFileA(marker.c_str());
  TestFolder temp("copy-swapped");
  TempFolderOverride use_temp(temp.path() + "\\");
  const std::string planted = read_bytes(build_path(ORVEX_TEST_DATA) + "\\planted-program.exe"),
                    spare = temp / "spare";
  ASSERT_NE(planted, "<missing>");
  std::atomic<bool> stop{false};
  std::atomic<int> tries{0}, writes{0};
  std::thread swapper([&] {
    while (!stop) {
      std::vector<std::string> copies;
      find_copies(temp.path(), &copies);
      for (const std::string& copy : copies) {
        ++tries;
        HANDLE f = CreateFileA(copy.c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (f != INVALID_HANDLE_VALUE) {
          DWORD n = 0;
          if (WriteFile(f, planted.data(), (DWORD)planted.size(), &n, nullptr)) ++writes;
          CloseHandle(f);
        }
        if (write_bytes(spare, planted) &&
            MoveFileExA(spare.c_str(), copy.c_str(), MOVEFILE_REPLACE_EXISTING))
          ++writes;
      }
    }
  });
  fresh_run_state();
  snprintf(run_state.source_path, PATH_SIZE, "%s", test_package_path(GOOD_EXE).c_str());
  bool started = relaunch(SW_SHOWMINNOACTIVE, RELAUNCH_NOW);
  std::string copy = run_state.scratch_path;
  Sleep(2000);
  stop = true;
  swapper.join();
  end_processes_named("_inst1.exe");
  release_run_state();
  EXPECT_FALSE(exists(marker)) << read_bytes(marker);
  EXPECT_GT(tries.load(), 0) << "the swapper found the copy";
  if (!started) EXPECT_GT(writes.load(), 0) << "the relaunch failed with no swap to refuse";
  DeleteFileA(marker.c_str());
  remove_copy(copy.c_str(), true);
}
