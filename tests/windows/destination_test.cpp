/*
 * Checks where items of a loaded package are placed and whether a file already there counts as in
 * use. The fixture loads one package into the shared run_state and sets a destination folder and a
 * setup path; its tests pick a record by index, resolve it and read the outcome back from
 * run_state. Expected system paths are built from what Windows itself reports, so they hold on
 * machines with other folder names. The last test calls file_in_use directly, without a package.
 */
#include <gtest/gtest.h>

#include <shlobj.h>
#include <string.h>

#include "app/run_state.h"
#include "engine/destination.h"
#include "package/item_list.h"
#include "package/package_reader.h"
#include "test_support.h"
#include "tests/packages/test_package_names.h"

using namespace orvex;
using namespace test_packages;

namespace {

std::string windows_folder() {
  char b[MAX_PATH];
  GetWindowsDirectoryA(b, sizeof b);
  return b;
}

std::string system_folder() {
  char b[MAX_PATH];
  GetSystemDirectoryA(b, sizeof b);
  return b;
}

std::string shell_folder(int csidl) {
  char b[MAX_PATH] = "";
  SHGetFolderPathA(nullptr, csidl, nullptr, 0, b);
  return b;
}

// Follows next_record from the first item, so index 0 is that item itself; the index must stay
// below item_count.
ItemRecord record_at(uint32_t index) {
  ItemRecord r = run_state.first_item;
  for (uint32_t i = 0; i < index; ++i) r = next_record(r);
  return r;
}

bool write_file(const std::string& path, const char* content) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD done;
  WriteFile(f, content, (DWORD)strlen(content), &done, nullptr);
  CloseHandle(f);
  return true;
}

// DeleteFileA fails on a read-only file, so the attributes are reset first.
void remove_file(const std::string& path) {
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(path.c_str());
}

// INVALID_FILE_ATTRIBUTES has all bits set, the read-only bit included, so a missing file has to
// be ruled out first.
bool read_only(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
}

class Destinations : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(load_package_file(test_package_path(DESTINATIONS_PKG)));
    // The tests use indexes 0 to 13. A failed check here skips the test body, but GoogleTest still
    // runs TearDown.
    ASSERT_EQ(run_state.item_count, 14u);
    strcpy(run_state.destination_dir, "C:\\Orvex Apps");
    strcpy(run_state.source_path, "E:\\SETUP.EXE");
  }
  void TearDown() override {
    release_package();
    release_run_state();
  }
  // Returns a copy of item_path, so a later call can overwrite the buffer without changing a
  // result already taken.
  std::string resolve(uint32_t index, int* in_use = nullptr) {
    int r = resolve_destination(record_at(index));
    if (in_use) *in_use = r;
    return run_state.item_path;
  }
};

}  // namespace

TEST_F(Destinations, EveryKindFindsItsFolder) {
  struct Case {
    uint32_t index;
    std::string path;
  } cases[] = {
      {0, "C:\\Orvex Apps\\sub\\lib.dll"},
      {1, windows_folder() + "\\lib.dll"},
      {2, system_folder() + "\\orvex-shared-test.dll"},
      {3, shell_folder(CSIDL_FONTS) + "\\orvex-test.ttf"},
      {4, shell_folder(CSIDL_DESKTOPDIRECTORY) + "\\readme.txt"},
      {5, windows_folder() + "\\Custom\\custom.txt"},
      {6, shell_folder(CSIDL_PERSONAL) + "\\sub\\doc.txt"},
      {7, shell_folder(CSIDL_APPDATA) + "\\sub\\data.ini"},
      {8, "C:\\Orvex Apps\\other.txt"},
      {9, "E:\\readme.txt"},
  };
  for (const Case& c : cases) {
    int in_use = -1;
    EXPECT_EQ(resolve(c.index, &in_use), c.path) << "item " << c.index;
    EXPECT_EQ(in_use, 0) << "item " << c.index;
    EXPECT_EQ(run_state.destination_refused, 0) << "item " << c.index;
  }
  // A drive root keeps its single backslash; a setup file without a folder
  // gives the relative path alone.
  strcpy(run_state.destination_dir, "D:\\");
  EXPECT_EQ(resolve(0), "D:\\sub\\lib.dll");
  strcpy(run_state.source_path, "SETUP.EXE");
  EXPECT_EQ(resolve(9), "readme.txt");
}

// The limit depends on the kind of item: the 264 characters built for item 11 (14 for the folder,
// 250 for the name) are refused, while item 13 passes with 3 + 516 = 519 and item 12 fails with
// 520. Of a refused path, refused_destination keeps the first 259 characters.
TEST_F(Destinations, PathsThatDoNotFitAreRefused) {
  const std::string windows = windows_folder();
  struct Case {
    uint32_t index;
    std::string start;
  } cases[] = {
      {10, (windows + "\\" + std::string(255, 'c')).substr(0, 259)},
      {11, ("C:\\Orvex Apps\\" + std::string(250, 'a')).substr(0, 259)},
      {12, ("E:\\" + std::string(517, 's')).substr(0, 259)},
  };
  for (const Case& c : cases) {
    // Old text is put in first, so the empty result shows that a refusal clears item_path.
    strcpy(run_state.item_path, "left over");
    EXPECT_EQ(resolve(c.index), "") << "item " << c.index;
    EXPECT_EQ(run_state.destination_refused, 1) << "item " << c.index;
    EXPECT_EQ(std::string(run_state.refused_destination), c.start) << "item " << c.index;
  }
  // The next item that fits clears the signal; 519 bytes still fit.
  EXPECT_EQ(resolve(13), "E:\\" + std::string(516, 's'));
  EXPECT_EQ(run_state.destination_refused, 0);
  EXPECT_STREQ(run_state.refused_destination, "");
}

TEST_F(Destinations, SharedAndFontFilesAreTestedForUse) {
  const std::string shared = system_folder() + "\\orvex-shared-test.dll";
  const std::string font = shell_folder(CSIDL_FONTS) + "\\orvex-test.ttf";
  for (const std::string& path : {shared, font}) {
    uint32_t index = path == shared ? 2 : 3;
    ASSERT_TRUE(write_file(path, "contents")) << path;
    int in_use = -1;
    EXPECT_EQ(resolve(index, &in_use), path);
    EXPECT_EQ(in_use, 0) << path << " is free";
    {
      // The hold lasts only for this block, so it is over before remove_file deletes the file.
      HeldFile held(path);
      ASSERT_TRUE(held.held()) << path;
      EXPECT_EQ(resolve(index, &in_use), path);
      EXPECT_EQ(in_use, 1) << path << " is held by another process";
    }
    // These files lie in the real system and font folders; EveryKindFindsItsFolder resolves the
    // same two paths and expects them not to be in use.
    remove_file(path);
  }
}

TEST(FileInUse, FreeHeldMissingAndReadOnlyFiles) {
  const std::string path = temp_dir() + "orvex-in-use.txt";
  ASSERT_TRUE(write_file(path, "contents"));
  EXPECT_FALSE(file_in_use(path.c_str()));
  EXPECT_FALSE(file_in_use((temp_dir() + "orvex-no-such-file.txt").c_str()));
  {
    HeldFile held(path);
    ASSERT_TRUE(held.held());
    EXPECT_TRUE(file_in_use(path.c_str()));
  }
  EXPECT_FALSE(file_in_use(path.c_str())) << "free again once the other process let go";

  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  // A read-only file that nobody holds must not be mistaken for a busy one, although Windows
  // refuses to open it for writing.
  EXPECT_FALSE(file_in_use(path.c_str()));
  EXPECT_EQ(GetFileAttributesA(path.c_str()) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
            (DWORD)(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN))
      << "the attributes are given back";

  // Read-only and held: in use, and still read-only afterwards.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  {
    HeldFile held(path);
    ASSERT_TRUE(held.held());
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(file_in_use(path.c_str()));
    EXPECT_TRUE(read_only(path));
  }
  remove_file(path);
}
