/*
 * Checks when an installation replaces a file that is already there. The first two tests put DLLs
 * with known version resources into a folder, install over them with prepared answers, and compare
 * the questions and item statuses in the JSON report. The last one works on a package loaded in
 * this process: it points run_state.item_path at a file and asks same_contents whether that file
 * matches a record.
 */
#include <gtest/gtest.h>

#include <string.h>

#include "app/run_state.h"
#include "base/result_codes.h"
#include "engine/existing_files.h"
#include "install_support.h"
#include "orvex/items.h"
#include "package/item_list.h"
#include "package/package_reader.h"
#include "test_support.h"
#include "tests/packages/test_package_names.h"

using namespace orvex;
using namespace test_packages;

namespace {

std::string test_dll(const char* name) {
  return build_path(ORVEX_TEST_DATA) + "\\" + name + ".dll";
}

// Existing files with version resources under the names the package installs.
void place_versions(const TestFolder& folder) {
  const char* placed[][2] = {{"same.dll", "version-1.2.0.7"},
                             {"newer.dll", "version-2.0.0.0"},
                             {"build.dll", "version-1.2.0.9"},
                             {"lang.dll", "language-0409"},
                             {"samelang.dll", "language-0409"}};
  for (auto& p : placed) ASSERT_TRUE(copy_file(test_dll(p[1]), folder / p[0])) << p[0];
}

// Texts stay in report order, so comparing the list checks the order and number of questions as
// well as their wording.
std::vector<std::string> question_texts(const JsonValue& report) {
  std::vector<std::string> texts;
  for (const JsonValue& q : report["questions"].items) texts.push_back(q["text"].text);
  return texts;
}

}  // namespace

TEST(CheckVersions, NewerAndOtherLanguageFilesAreAskedAbout) {
  TestFolder folder("versions");
  place_versions(folder);
  // The answers are used up in the order of the questions: no for newer.dll, yes and yes for the
  // version and language of build.dll, no for lang.dll.
  JsonValue r = probe_install(test_package_path(INSTALL_VERSIONS_PKG),
                              "--dir \"" + folder.path() + "\" --answers no,yes,yes,no");
  EXPECT_EQ(r["result_code"].number, RESULT_OK);
  EXPECT_EQ(question_texts(r),
            (std::vector<std::string>{
                folder / "newer.dll" + " is newer than the file to install. Replace it?",
                folder / "build.dll" + " is newer than the file to install. Replace it?",
                folder / "build.dll" + " is in another language. Replace it?",
                folder / "lang.dll" + " is in another language. Replace it?"}))
      << "equal versions and the same language are not asked about";
  EXPECT_EQ(status_of(r, 0), STATUS_UPDATED) << "same.dll: equal version, replaced";
  EXPECT_EQ(status_of(r, 1), STATUS_UNCHANGED) << "newer.dll: No keeps it";
  EXPECT_EQ(status_of(r, 2), STATUS_UPDATED)
      << "build.dll: a greater low part is newer; Yes leads to the language question";
  EXPECT_EQ(status_of(r, 3), STATUS_UNCHANGED) << "lang.dll: No keeps it";
  EXPECT_EQ(status_of(r, 4), STATUS_UPDATED);
  EXPECT_EQ(read_bytes(folder / "newer.dll"), read_bytes(test_dll("version-2.0.0.0")));
}

TEST(CheckVersions, EmptyNewerQuestionKeepsAndEmptyLanguageQuestionIsAsked) {
  TestFolder folder("versions-empty");
  place_versions(folder);
  // Here newer.dll and build.dll are kept at the version check, so build.dll never gets to its
  // language question. That leaves lang.dll as the one question, and a single answer is enough.
  JsonValue r = probe_install(test_package_path(INSTALL_VERSIONS_PKG),
                              "--language 1 --dir \"" + folder.path() + "\" --answers no");
  EXPECT_EQ(question_texts(r), (std::vector<std::string>{""}))
      << "only the language question, with its empty text";
  EXPECT_EQ(status_of(r, 1), STATUS_UNCHANGED) << "newer files stay without a question";
  EXPECT_EQ(status_of(r, 2), STATUS_UNCHANGED);
  EXPECT_EQ(status_of(r, 3), STATUS_UNCHANGED) << "No to the empty question keeps the file";
  EXPECT_EQ(status_of(r, 0), STATUS_UPDATED);
}

TEST(SameContents, SizeAndChecksum) {
  TestFolder folder("same-contents");
  ASSERT_TRUE(load_package_file(test_package_path(INSTALL_BASIC_PKG)));
  ItemRecord readme = next_record(run_state.first_item);  // readme.txt, 5000 bytes
  ItemRecord empty = run_state.first_item;
  for (int i = 0; i < 7; ++i) empty = next_record(empty);  // empty.dat: size 0, checksum 0
  ASSERT_STREQ(item_string(empty, ITEM_RELATIVE_PATH), "empty.dat");
  // same_contents gets only the record as its argument and finds the file through item_path, so
  // the path must be set first.
  strcpy(run_state.item_path, (folder / "probe.bin").c_str());

  EXPECT_FALSE(same_contents(readme)) << "no file";
  ASSERT_TRUE(write_bytes(run_state.item_path, "not empty"));
  EXPECT_FALSE(same_contents(empty)) << "an empty record against a non-empty file";
  ASSERT_TRUE(write_bytes(run_state.item_path, ""));
  EXPECT_TRUE(same_contents(empty));

  // The installed readme is the same; one changed byte is not.
  TestFolder out("same-contents-out");
  ASSERT_EQ(install_loaded(out.path()), RESULT_OK);
  strcpy(run_state.item_path, (out / "readme.txt").c_str());
  EXPECT_TRUE(same_contents(readme));
  std::string bytes = read_bytes(run_state.item_path);
  // Flipping one bit of the last byte leaves the size at 5000, so only the checksum can tell the
  // files apart.
  bytes[4999] ^= 1;
  ASSERT_TRUE(write_bytes(run_state.item_path, bytes));
  EXPECT_FALSE(same_contents(readme));

  HANDLE f = CreateFileA(run_state.item_path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         0, nullptr);
  SetFilePointer(f, 4990, nullptr, FILE_BEGIN);
  uint32_t checksum = 0;
  EXPECT_TRUE(file_checksum(f, &checksum));
  uint32_t expected = 0;
  // Each step rotates the sum left by one bit and adds a byte, so order counts: bytes 1, 2 give 4,
  // but 2, 1 give 5. The cast keeps bytes above 127 from being added as negative numbers.
  for (int i = 4990; i < 5000; ++i)
    expected = ((expected << 1) | (expected >> 31)) + (uint8_t)bytes[i];
  EXPECT_EQ(checksum, expected) << "from the current position on";
  CloseHandle(f);
  release_package();
  release_run_state();
}
