/*
 * Installs prepared test packages and checks what is left on disk and in run_state. Some tests run
 * the engine in this process: they load a package, set the destination in run_state, and then
 * either call start_installation and repeat install_step, or leave the whole run to
 * install_loaded. The others call probe_install with a command line and read the result from the
 * JSON report it returns. run_state is shared by everything in the process, so each test that
 * fills it releases it again, and a package has to be loaded before the destination is set and the
 * run started.
 */
#include <windows.h>
#include <gtest/gtest.h>

#include <commctrl.h>
#include <string.h>

#include <set>

#include "app/run_state.h"
#include "base/result_codes.h"
#include "engine/folder_checks.h"
#include "engine/folders.h"
#include "engine/installation.h"
#include "install_support.h"
#include "orvex/controls.h"
#include "orvex/items.h"
#include "package/data_area.h"
#include "package/item_list.h"
#include "package/package_reader.h"
#include "package/stream_decode.h"
#include "test_support.h"
#include "tests/packages/test_package_names.h"
#include "wizard/install_without_progress.h"
#include "wizard/message_pump.h"

using namespace orvex;
using namespace test_packages;

namespace {

std::string dir_option(const std::string& folder) { return "--dir \"" + folder + "\""; }

// Records have no direct index, so this walks from the first one with next_record. The index is
// not compared with item_count: pass only one that the loaded package is known to have, and call
// it before release_package.
ItemRecord record_at(uint32_t index) {
  ItemRecord r = run_state.first_item;
  for (uint32_t i = 0; i < index; ++i) r = next_record(r);
  return r;
}

// Stands in for the installation page: the controls the progress display
// writes to.
struct ProgressPage {
  // The window is a popup without WS_VISIBLE, so nothing appears on screen, yet its controls hold
  // text and a position like those of a real page. Each child's ID goes in through the menu
  // parameter, which is how CreateWindow takes it for child windows.
  HWND page;
  ProgressPage() {
    page =
        CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 400, 100, nullptr, nullptr, nullptr, nullptr);
    CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 300, 20, page, (HMENU)ID_CURRENT_FILE, nullptr,
                  nullptr);
    CreateWindowA(PROGRESS_CLASSA, "", WS_CHILD, 0, 20, 300, 20, page, (HMENU)ID_PROGRESS, nullptr,
                  nullptr);
    CreateWindowA("STATIC", "", WS_CHILD, 0, 40, 300, 20, page, (HMENU)ID_PERCENT, nullptr,
                  nullptr);
    // Published only after the controls exist, so that whoever finds page_window set can write to
    // them.
    run_state.page_window = page;
  }
  ~ProgressPage() {
    // Cleared before the window is destroyed, so that run_state never holds a handle to a window
    // that is gone.
    run_state.page_window = nullptr;
    DestroyWindow(page);
  }
  std::string text(int id) const {
    // Starts as an empty string, so a control that is missing reads as empty text and not as
    // whatever was on the stack.
    char b[300] = "";
    GetDlgItemTextA(page, id, b, sizeof b);
    return b;
  }
  int position() const { return (int)SendDlgItemMessageA(page, ID_PROGRESS, PBM_GETPOS, 0, 0); }
};

class InstallInProcess : public testing::Test {
 protected:
  // Runs after a failed ASSERT too, so one broken test does not leave its hook or package to the
  // next. Tests that load several packages call release_package themselves between rounds, which
  // means it may run here with nothing loaded.
  void TearDown() override {
    set_pump_hook(nullptr, nullptr);
    release_package();
    release_run_state();
  }
};

}  // namespace

// Drives the installation one item at a time, so that the page can be read between steps. The
// percentage is the number of finished items times 100 divided by 178, rounded down.
TEST_F(InstallInProcess, ProgressRunsFromZeroToOneHundred) {
  TestFolder out("progress");
  ASSERT_TRUE(load_package_file(test_package_path(INSTALL_PROGRESS_PKG)));
  ASSERT_EQ(run_state.item_count, 178u);
  ProgressPage page;
  // The long folder name makes the full path exceed the 32 characters allowed for the display,
  // which forces the shortened form with "..." checked below.
  strcpy(run_state.destination_dir, (out / "a rather long folder name\\and another one").c_str());
  // Marks the folder as accepted by a directory page, so start_installation does not ask about
  // creating it.
  run_state.directory_accepted = 1;
  ASSERT_TRUE(start_installation());
  ASSERT_TRUE(install_step());
  EXPECT_EQ(page.text(ID_PERCENT), "0%") << "1 * 100 / 178";
  EXPECT_EQ(page.position(), 0);
  std::string shown = page.text(ID_CURRENT_FILE);
  EXPECT_LE(shown.size(), (size_t)32);
  EXPECT_NE(shown.find("...\\f000.txt"), std::string::npos) << shown;
  // With the step above this makes 89 finished items, and 89 * 100 / 178 is exactly 50. The second
  // loop adds the other 89 and reaches 178 * 100 / 178 = 100.
  for (int i = 1; i < 89; ++i) ASSERT_TRUE(install_step());
  EXPECT_EQ(page.text(ID_PERCENT), "50%");
  for (int i = 89; i < 178; ++i) ASSERT_TRUE(install_step());
  EXPECT_EQ(page.text(ID_PERCENT), "100%");
  EXPECT_EQ(page.position(), 100);
  // False from install_step means only that the loop is over. Whether it ended well is told by
  // result_code, which is why both are checked.
  EXPECT_FALSE(install_step()) << "no item left";
  EXPECT_EQ(run_state.result_code, RESULT_OK);
  close_data_area();
}

// One package with nine records, each checked by its status and by what it left on disk. The
// statuses are compared by position, so the expected array must follow the order of the records in
// the package.
TEST(Install, EveryKindOfRecord) {
  TestFolder out("basic");
  // A read-only file to replace.
  ASSERT_TRUE(write_bytes(out / "readme.txt", "old"));
  SetFileAttributesA((out / "readme.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  JsonValue r = probe_install(test_package_path(INSTALL_BASIC_PKG), dir_option(out.path()));
  EXPECT_EQ(r["result_code"].number, RESULT_OK);
  EXPECT_EQ(r["restart_state"].number, 0);
  // Index 1 is the replaced readme.txt, hence updated and not installed. A zero belongs to a
  // record that reports neither, such as the one meant for no system.
  const int64_t expected[] = {0, STATUS_UPDATED,   STATUS_INSTALLED, 0,
                              0, STATUS_INSTALLED, STATUS_INSTALLED, STATUS_INSTALLED,
                              0};
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(status_of(r, i), expected[i]) << i;

  EXPECT_TRUE(GetFileAttributesA((out / "docs\\empty").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(read_bytes(out / "readme.txt").size(), 5000u);
  EXPECT_TRUE(is_read_only(out / "readme.txt")) << "a read-only file replaced stays read-only";
  EXPECT_TRUE(is_read_only(out / "bin\\app.exe")) << "the record asks for it";
  EXPECT_FALSE(is_read_only(out / "license"));
  EXPECT_EQ(read_bytes(out / "bin\\copy-of-readme.txt"), read_bytes(out / "readme.txt"));
  EXPECT_EQ(read_bytes(out / "empty.dat"), "");
  EXPECT_FALSE(exists(out / "other-system.txt")) << "meant for no system";
  EXPECT_FALSE(exists(out / "from-source.txt"));
  EXPECT_EQ(read_bytes(out / "uninstall.exe"),
            std::string(STAND_IN_UNINSTALLER) + "appended uninstaller data");

  // A FILETIME is one 64-bit count split into two halves. Both are compared, so the time must
  // match the record exactly: a file that merely kept the time of its own creation would fail.
  HANDLE f = CreateFileA((out / "readme.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  FILETIME created, written;
  ASSERT_TRUE(GetFileTime(f, &created, nullptr, &written));
  CloseHandle(f);
  EXPECT_EQ(written.dwHighDateTime, 0x01CA0000u) << "the record's last write time";
  EXPECT_EQ(written.dwLowDateTime, 0u);
  // The last character of the pattern is a wildcard, so temporary files of any letter are found.
  // Each of the three folders is searched separately because temporary files are made beside their
  // destination.
  for (const char* folder : {"", "\\bin", "\\docs"})
    EXPECT_TRUE(matching(out.path() + folder, "*.$$?").empty()) << folder;
}

namespace {

// What the pump hook needs: the folders to search and the names found so far. A set is used
// because the same temporary file is seen at many pumps.
struct TempWatch {
  std::vector<std::string> folders;
  std::set<std::string> seen;
};

// Temporary files are gone by the time an installation ends, so they can be observed only from
// within, through this hook. Names are stored without their folder; the names a test looks for
// must therefore differ between the watched folders.
void watch_temps(void* context) {
  TempWatch* w = static_cast<TempWatch*>(context);
  for (const std::string& folder : w->folders)
    for (const std::string& name : matching(folder, "*.$$?")) w->seen.insert(name);
}

}  // namespace

// Sets up three naming cases in one run: a destination folder with a dot in its own name, a file
// without an extension, and a first choice that is already taken. For bin\app.exe the extension is
// replaced, app.$$A is occupied, and so app.$$B is used.
TEST_F(InstallInProcess, TemporaryNamesBesideTheDestination) {
  TestFolder out("temp-names");
  std::string dir = out / "a.b";
  CreateDirectoryA(dir.c_str(), nullptr);
  // Made in advance only so that the foreign app.$$A can be placed in it before the installation
  // starts.
  CreateDirectoryA((dir + "\\bin").c_str(), nullptr);
  ASSERT_TRUE(write_bytes(dir + "\\bin\\app.$$A", "someone else's"));
  ASSERT_TRUE(load_package_file(test_package_path(INSTALL_BASIC_PKG)));
  TempWatch watch{{dir, dir + "\\bin"}, {}};
  set_pump_hook(watch_temps, &watch);
  EXPECT_EQ(install_loaded(dir), RESULT_OK);
  EXPECT_TRUE(watch.seen.count("app.$$B")) << "app.$$A is taken";
  EXPECT_TRUE(watch.seen.count("license.$$A")) << "a name without extension";
  EXPECT_FALSE(watch.seen.count("a.$$A")) << "the dot of the folder is not an extension";
  EXPECT_EQ(read_bytes(dir + "\\bin\\app.$$A"), "someone else's");
  EXPECT_EQ(matching(dir + "\\bin", "*.$$?"), std::vector<std::string>{"app.$$A"});
}

// The temporary file is created only under a name nothing answers to:
// neither a folder, nor a file another program holds without sharing, nor
// a read-only one is opened, truncated or taken for free.
TEST_F(InstallInProcess, TemporaryNamesPassOverWhatIsThere) {
  // Each kind defeats a different shortcut: a folder cannot be opened as a file, a held file gives
  // a sharing violation, and a read-only file refuses to be opened for writing. In all three the
  // name must count as taken, and readme.txt must still arrive through another name.
  enum Blocker { FOLDER, HELD_FILE, READ_ONLY_FILE };
  for (Blocker blocker : {FOLDER, HELD_FILE, READ_ONLY_FILE}) {
    TestFolder out("temp-blocked");
    std::string taken = out / "readme.$$A";
    HANDLE held = INVALID_HANDLE_VALUE;
    if (blocker == FOLDER) {
      ASSERT_TRUE(CreateDirectoryA(taken.c_str(), nullptr));
    } else {
      ASSERT_TRUE(write_bytes(taken, "not ours"));
      if (blocker == READ_ONLY_FILE) SetFileAttributesA(taken.c_str(), FILE_ATTRIBUTE_READONLY);
      if (blocker == HELD_FILE)
        held = CreateFileA(taken.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    ASSERT_TRUE(load_package_file(test_package_path(INSTALL_BASIC_PKG)));
    EXPECT_EQ(install_loaded(out.path()), RESULT_OK) << blocker;
    // The handle was opened with share mode 0, so the file cannot be read back below until it is
    // closed.
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    EXPECT_EQ(read_bytes(out / "readme.txt").size(), 5000u) << blocker;
    if (blocker == FOLDER) {
      EXPECT_TRUE(GetFileAttributesA(taken.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    } else {
      // DeleteFile refuses a read-only file, so the attribute is removed here to let the file be
      // deleted later. For the held file the call changes nothing that matters.
      SetFileAttributesA(taken.c_str(), FILE_ATTRIBUTE_NORMAL);
      EXPECT_EQ(read_bytes(taken), "not ours") << blocker;
    }
    // Exactly one match is expected: the blocker itself. A second name would be a temporary file
    // the installation forgot.
    EXPECT_EQ(matching(out.path(), "*.$$?"), std::vector<std::string>{"readme.$$A"}) << blocker;
    release_package();
  }
}

// With all 26 letters occupied for license, the search has nowhere left to go and the installation
// fails, naming the last candidate it tried. Items that were completed earlier are not rolled
// back.
TEST_F(InstallInProcess, TemporaryNamesEndAtZ) {
  TestFolder out("temp-names-z");
  for (char c = 'A'; c <= 'Z'; ++c)
    ASSERT_TRUE(write_bytes(out / (std::string("license.$$") + c), "taken"));
  ASSERT_TRUE(load_package_file(test_package_path(INSTALL_BASIC_PKG)));
  EXPECT_EQ(install_loaded(out.path()), RESULT_CANNOT_CREATE);
  EXPECT_EQ(std::string(run_state.error_argument), out / "license.$$Z");
  EXPECT_EQ(read_bytes(out / "license.$$Z"), "taken") << "a name that is taken is never ours";
  EXPECT_EQ(matching(out.path(), "*.$$?").size(), 26u);
  EXPECT_TRUE(exists(out / "readme.txt")) << "the items before it stay";
}

// On Windows NT the loop names each file within its open folder, on
// Windows 9x by its whole path; either way a stopped run lets go of that
// folder, so nothing of the installation holds it afterwards.
TEST_F(InstallInProcess, FilesAreNamedWithinTheirFolderOnNt) {
  for (int nt : {1, 0}) {
    TestFolder out("folder-held");
    ASSERT_TRUE(write_bytes(out / "readme.$$A", "someone else's"));
    ASSERT_TRUE(load_package_file(test_package_path(INSTALL_BASIC_PKG)));
    // Overridden after loading and before the start, so that both ways of naming files are
    // exercised on whatever system runs the test.
    run_state.is_nt = nt;
    strcpy(run_state.destination_dir, out.path().c_str());
    run_state.directory_accepted = 1;
    ASSERT_TRUE(start_installation());
    // The file is looked for before each step, so the loop stops right after the item that made
    // readme.txt, with the run still open. That is the moment at which the folder is held. A step
    // that returns false also ends the loop, so a failed run cannot hang the test.
    while (!exists(out / "readme.txt") && install_step()) {
    }
    // Only the NT way keeps a folder handle between items; folder_made, the path of the folder
    // last prepared, is set in both.
    EXPECT_EQ(run_state.item_folder != nullptr, nt == 1) << nt;
    EXPECT_STREQ(run_state.folder_made, out.path().c_str()) << nt;
    EXPECT_EQ(read_bytes(out / "readme.txt").size(), 5000u) << nt;
    EXPECT_EQ(read_bytes(out / "readme.$$A"), "someone else's")
        << nt << ": the next name was taken";
    // Ends the run halfway. The handle and the remembered path must go together: a path that
    // stayed behind would claim a folder that is no longer open.
    abort_installation();
    EXPECT_EQ(run_state.item_folder, nullptr) << nt;
    EXPECT_STREQ(run_state.folder_made, "") << nt;
    release_package();
  }
}

// The whole run in one call, with page_window null. Nothing is stepped or closed by the test, so
// the call itself must finish the loop, clear installation_running and close the data handle.
TEST_F(InstallInProcess, WithoutAProgressPage) {
  TestFolder out("without-progress");
  ASSERT_TRUE(load_package_file(test_package_path(INSTALL_BASIC_PKG)));
  strcpy(run_state.destination_dir, out.path().c_str());
  install_without_progress();
  EXPECT_EQ(run_state.result_code, RESULT_OK);
  EXPECT_EQ(run_state.installation_running, 0);
  EXPECT_EQ(run_state.data_handle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(read_bytes(out / "bin\\app.exe").size(), 70000u);
}

// Without a directory page that accepted it, the folder is checked when the
// installation starts: made absolute, made on Yes, refused on No.
TEST_F(InstallInProcess, AFolderNoPageAcceptedIsCheckedFirst) {
  struct Case {
    // The result serves twice: it is the expected result_code, and being RESULT_OK it also says
    // that start_installation should return true.
    const char* what;
    int answer;
    int result;
  } cases[] = {{"made on Yes", IDYES, RESULT_OK}, {"declined", IDNO, FOLDER_DECLINED}};
  for (const Case& c : cases) {
    TestFolder parent("unaccepted");
    ASSERT_TRUE(load_package_file(test_package_path(INSTALL_BASIC_PKG)));
    // The relative destination is resolved against this folder, so "new\..\made" becomes made
    // inside parent. No folder named new has to exist for that.
    ASSERT_TRUE(SetCurrentDirectoryA(parent.path().c_str()));
    strcpy(run_state.destination_dir, "new\\..\\made");  // relative, with ".."
    // Supplies the answer to the one expected message box and records what was shown. It is made
    // anew in each round, so the count of one below applies to that round alone.
    ScriptedBoxes boxes({c.answer});
    bool started = start_installation();
    EXPECT_EQ(started, c.result == RESULT_OK) << c.what;
    EXPECT_EQ(run_state.result_code, c.result) << c.what;
    ASSERT_EQ(boxes.shown.size(), 1u) << c.what;
    EXPECT_EQ(boxes.shown[0].text, "message 6") << c.what << ": the question to make it";
    if (started) {
      EXPECT_EQ(std::string(run_state.destination_dir), parent / "made\\")
          << "absolute, with its backslash";
      EXPECT_TRUE(exists(parent / "made"));
      // A started installation must be ended before its package is released.
      abort_installation();
    } else {
      EXPECT_FALSE(exists(parent / "made")) << c.what;
      // Left as checked, absolute without the backslash, and so reported.
      EXPECT_EQ(std::string(run_state.destination_dir), parent / "made") << c.what;
      EXPECT_EQ(std::string(run_state.error_argument), parent / "made") << c.what;
    }
    // Windows does not remove a folder that is the current folder of a process, so the test steps
    // out of parent before it is cleaned up.
    SetCurrentDirectoryA("C:\\");
    release_package();
  }
}

// create_folder_path makes every folder up to the last backslash and takes what follows for a file
// name. It works by entering each folder in turn, so it changes the current folder of the process,
// on success and on failure alike. Callers must not rely on the current folder afterwards.
TEST(CreateFolderPath, DriveAndRelativeRoots) {
  fresh_run_state();
  TestFolder root("folders");
  EXPECT_TRUE(create_folder_path((root / "A\\B\\file.txt").c_str()));
  EXPECT_TRUE(exists(root / "A\\B"));
  EXPECT_FALSE(exists(root / "A\\B\\file.txt")) << "the last part is a file name";
  EXPECT_TRUE(create_folder_path((root / "C\\D").c_str()));
  EXPECT_TRUE(exists(root / "C"));
  EXPECT_FALSE(exists(root / "C\\D")) << "without a final backslash D is taken for a file";
  EXPECT_TRUE(create_folder_path((root / "E\\F\\").c_str()));
  EXPECT_TRUE(exists(root / "E\\F"));
  char current[MAX_PATH];
  GetCurrentDirectoryA(sizeof current, current);
  EXPECT_STREQ(current, (root / "E\\F").c_str()) << "left at the last folder reached";

  // Relative to the current folder; the walk moves it as it goes.
  SetCurrentDirectoryA(root.path().c_str());
  // Each level has to be made inside the one just entered. Using the whole relative path again
  // after entering a folder would nest the first names a second time, which the check for a second
  // rel1 guards against.
  EXPECT_TRUE(create_folder_path("rel1\\rel2\\rel3\\x.txt"));
  EXPECT_TRUE(exists(root / "rel1\\rel2\\rel3"));
  EXPECT_FALSE(exists(root / "rel1\\rel2\\rel1")) << "not made against a moved current folder";
  // Relative to the root of the drive.
  std::string rooted = (root / "G\\H\\y.txt").substr(2);
  // Cutting two characters removes the drive letter and colon, which leaves a path starting with a
  // backslash. Such a path is resolved on the current drive, and the walks above have left that on
  // the drive of root.
  EXPECT_TRUE(create_folder_path(rooted.c_str()));
  EXPECT_TRUE(exists(root / "G\\H"));

  // A folder that is there already is entered.
  EXPECT_TRUE(create_folder_path((root / "A\\B\\other.txt").c_str()));
  GetCurrentDirectoryA(sizeof current, current);
  EXPECT_STREQ(current, (root / "A\\B").c_str());

  // A file in the place of a folder, at any level, fails the walk.
  ASSERT_TRUE(write_bytes(root / "plain-file", "x"));
  EXPECT_FALSE(create_folder_path((root / "plain-file\\sub\\z.txt").c_str()));
  // Moves the current folder away first, so that finding it at root afterwards proves that this
  // walk went there before it failed.
  SetCurrentDirectoryA("C:\\");
  EXPECT_FALSE(create_folder_path((root / "plain-file\\sub\\deeper\\z.txt").c_str()));
  GetCurrentDirectoryA(sizeof current, current);
  EXPECT_STREQ(current, root.path().c_str()) << "left at the last folder reached";
  EXPECT_FALSE(create_folder_path((root / "plain-file\\z.txt").c_str()));
  EXPECT_EQ(read_bytes(root / "plain-file"), "x");
  release_run_state();
}

TEST(Install, DamagedEntryStopsAtTheTenthOfTwentyFiles) {
  TestFolder out("twenty");
  // An earlier file10.txt is put where the damaged entry would go, to show that a failed decode
  // does not cost the user the old file.
  ASSERT_TRUE(write_bytes(out / "file10.txt", "the previous version"));
  JsonValue r = probe_install(test_package_path(INSTALL_TWENTY_PKG), dir_option(out.path()));
  EXPECT_EQ(r["result_code"].number, RESULT_INVALID_DATA);
  EXPECT_EQ(r["error_argument"].text, "file10.txt");
  // The detail code has two parts: the bits under 0xFF00 say which decoding step failed, and the
  // low byte carries that step's own error, which only has to be nonzero here.
  EXPECT_EQ(r["stream_detail"].number & 0xFF00, DETAIL_ZLIB_FILE_DECODE)
      << "zlib decoding into a file";
  EXPECT_NE(r["stream_detail"].number & 0xFF, 0);
  // The index is one less than the number in the name, so i = 9 is file10.txt. Sizes grow by one
  // byte per file: file01.txt has 3001 and file09.txt has 3009. The loop leaves the presence of
  // file10.txt unchecked because its old version exists; its content is compared afterwards.
  for (size_t i = 0; i < 20; ++i) {
    char name[32];
    snprintf(name, sizeof name, "file%02d.txt", (int)i + 1);
    EXPECT_EQ(status_of(r, i), i < 9 ? STATUS_INSTALLED : 0) << name;
    if (i < 9) EXPECT_EQ(read_bytes(out / name).size(), 3001u + i) << name;
    if (i > 9) EXPECT_FALSE(exists(out / name)) << name;
  }
  EXPECT_EQ(read_bytes(out / "file10.txt"), "the previous version");
  EXPECT_TRUE(matching(out.path(), "*.$$?").empty());
}

// A solid block read on, passed over for another system's item, repeated
// from the window for a copy, and read again from its start for an item
// out of order or after another entry: every file as its record says.
TEST(Install, SolidBlockItemsInAnyOrder) {
  TestFolder out("solid");
  JsonValue r = probe_install(test_package_path(INSTALL_SOLID_PKG), dir_option(out.path()));
  EXPECT_EQ(r["result_code"].number, RESULT_OK) << r["error_argument"].text;
  EXPECT_TRUE(r["questions"].items.empty()) << "a size or checksum differed";
  // Listed in the order of the package, since the index is also used for the status. Only index 1
  // is skipped, yet its data must still be decoded past to reach b.bin.
  const char* names[] = {"a.txt", "other-system.txt", "b.bin", "b-copy.bin", "plain.txt",
                         "c.txt", "a-again.txt"};
  for (size_t i = 0; i < 7; ++i)
    EXPECT_EQ(status_of(r, i), i == 1 ? 0 : STATUS_INSTALLED) << names[i];
  EXPECT_FALSE(exists(out / "other-system.txt"));
  EXPECT_EQ(read_bytes(out / "b-copy.bin"), read_bytes(out / "b.bin"));
  EXPECT_EQ(read_bytes(out / "a-again.txt"), read_bytes(out / "a.txt"));
  EXPECT_EQ(read_bytes(out / "c.txt").size(), 5000u);
}

// The item the damage reaches fails with its detail code; those before it
// stay; a checksum that differs is asked about, or accepted with /R.
TEST(Install, DamagedSolidBlockFailsTheItemItReaches) {
  TestFolder out("solid-damaged");
  std::string package = test_package_path(INSTALL_SOLID_DAMAGED_PKG);
  // The same package is installed twice into separate folders. Answering no ends the run at b.txt,
  // whose checksum differs. Accepting damage carries the second run past b.txt to c.txt, where the
  // stream itself can no longer be decoded and there is nothing to accept.
  JsonValue no = probe_install(package, dir_option(out / "no") + " --answers no");
  EXPECT_EQ(no["result_code"].number, RESULT_CHECKSUM);
  EXPECT_EQ(status_of(no, 0), STATUS_INSTALLED);
  EXPECT_FALSE(exists(out / "no\\b.txt"));

  JsonValue r = probe_install(package, dir_option(out / "r") + " --accept-damaged");
  EXPECT_EQ(r["result_code"].number, RESULT_INVALID_DATA);
  EXPECT_EQ(r["error_argument"].text, "c.txt");
  EXPECT_EQ(r["stream_detail"].number, DETAIL_LZMA_FILE_DECODE | 1) << "the coder's data error";
  EXPECT_EQ(status_of(r, 0), STATUS_INSTALLED);
  EXPECT_EQ(status_of(r, 1), STATUS_INSTALLED) << "installed as decoded";
  EXPECT_EQ(read_bytes(out / "r\\a.txt").size(), 9000u);
  EXPECT_FALSE(exists(out / "r\\c.txt"));
  EXPECT_TRUE(matching(out / "r", "*.$$?").empty());
}

// A stream may not ask for more window than its package declared.
TEST(Install, LzmaWindowAboveThePackagesFailsTheItem) {
  TestFolder out("lzma-window");
  JsonValue r = probe_install(test_package_path(LZMA_WINDOW_EXCEEDED_PKG), dir_option(out.path()));
  EXPECT_EQ(r["result_code"].number, RESULT_INVALID_DATA);
  // The refusal takes the place in the detail code where the coder's own error number stands in
  // other failures, so the two can be told apart.
  EXPECT_EQ(r["stream_detail"].number, DETAIL_LZMA_FILE_DECODE | LZMA_DICTIONARY_REFUSED);
  EXPECT_FALSE(exists(out / "large.txt"));
}

TEST(Install, FolderThatCannotBeMadeFailsWith17) {
  TestFolder out("no-folder");
  // A plain file occupies the name of the parent folder, so sub can never be made. The run reports
  // this only when it tries to create the first temporary file there, which is why that file's
  // name is the error argument.
  ASSERT_TRUE(write_bytes(out / "plain-file", "x"));
  std::string dir = out / "plain-file\\sub";
  JsonValue r = probe_install(test_package_path(INSTALL_BASIC_PKG), dir_option(dir));
  EXPECT_EQ(r["result_code"].number, RESULT_CANNOT_CREATE);
  EXPECT_EQ(r["error_argument"].text, dir + "\\readme.$$A") << "the temporary file's name";
}

// Three runs of one package: declined, confirmed and accepted in advance. Declining leaves neither
// the damaged file nor the one after it; the other two install both the short file and what
// follows.
TEST(Install, ShortFileAsksAndStopsOnNo) {
  TestFolder out("short");
  JsonValue no =
      probe_install(test_package_path(INSTALL_SHORT_PKG), dir_option(out / "no") + " --answers no");
  EXPECT_EQ(no["result_code"].number, RESULT_CHECKSUM);
  EXPECT_EQ(no["error_argument"].text, out / "no\\short.bin");
  ASSERT_EQ(no["questions"].items.size(), 1u);
  EXPECT_EQ(no["questions"].at(0)["text"].text,
            out / "no\\short.bin" + " is damaged. Install it anyway?");
  EXPECT_FALSE(exists(out / "no\\short.bin"));
  EXPECT_FALSE(exists(out / "no\\after.txt"));
  EXPECT_TRUE(matching(out / "no", "*.$$?").empty());

  JsonValue yes = probe_install(test_package_path(INSTALL_SHORT_PKG),
                                dir_option(out / "yes") + " --answers yes");
  EXPECT_EQ(yes["result_code"].number, RESULT_OK);
  EXPECT_EQ(yes["questions"].items.size(), 1u);
  EXPECT_EQ(read_bytes(out / "yes\\short.bin").size(), 3999u) << "installed as decoded";
  EXPECT_EQ(status_of(yes, 1), STATUS_INSTALLED) << "and the loop goes on";

  // The answer no is supplied as well, so a question asked despite the switch would stop the run
  // and show up as a failed result.
  JsonValue accepted = probe_install(test_package_path(INSTALL_SHORT_PKG),
                                     dir_option(out / "r") + " --accept-damaged --answers no");
  EXPECT_EQ(accepted["result_code"].number, RESULT_OK);
  EXPECT_EQ(accepted["questions"].items.size(), 0u) << "/R accepts without a question";
  EXPECT_EQ(status_of(accepted, 0), STATUS_INSTALLED);
}

// The stop comes at pump 40, in the middle of the only file. The upper bound of 200 shows that
// decoding was cut short and not carried through to the end. user_aborted is what tells this
// outcome from a completed run, as result_code is the same.
TEST(Install, CancelDuringALargeDecode) {
  TestFolder out("cancel");
  JsonValue r = probe_install(test_package_path(INSTALL_LARGE_PKG),
                              dir_option(out.path()) + " --cancel-after-pumps 40");
  EXPECT_EQ(r["result_code"].number, RESULT_OK) << "a stop by the user is no failure";
  EXPECT_EQ(r["user_aborted"].number, 1);
  EXPECT_GE(r["pumps"].number, 40);
  EXPECT_LT(r["pumps"].number, 200) << "the decode ends soon after the stop";
  EXPECT_EQ(status_of(r, 0), 0);
  EXPECT_FALSE(exists(out / "large.bin"));
  EXPECT_TRUE(matching(out.path(), "*.$$?").empty());
}

TEST(Install, DestinationTooLongFailsWith17) {
  TestFolder out("too-long");
  JsonValue r = probe_install(test_package_path(INSTALL_TOO_LONG_PKG), dir_option(out.path()));
  EXPECT_EQ(r["result_code"].number, RESULT_CANNOT_CREATE);
  std::string argument = r["error_argument"].text;
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix.
  EXPECT_EQ(argument.rfind(out / "aaaa", 0), 0u) << argument;
  // MAX_PATH is 260 including the final zero, which leaves 259 characters of a path that was too
  // long to hold.
  EXPECT_EQ(argument.size(), 259u) << "the start of the path";
  EXPECT_EQ(status_of(r, 0), STATUS_INSTALLED);
  EXPECT_EQ(status_of(r, 2), 0) << "the installation ended there";
  EXPECT_FALSE(exists(out / "last.txt"));
}

TEST_F(InstallInProcess, ReusedUninstallerIsLeftInPlace) {
  TestFolder out("reuse");
  // The length is given because the text contains zero bytes, at the first of which the string
  // would otherwise end: 15 letters and spaces and 8 bytes after them make 23.
  const std::string complete("OLD UNINSTALLER\x7F\x7F\x02\0\0\0\0\0", 23);
  ASSERT_TRUE(write_bytes(out / "uninst.exe", complete));
  ASSERT_TRUE(load_package_file(test_package_path(INSTALL_REUSE_PKG)));
  EXPECT_EQ(install_loaded(out.path()), RESULT_OK);
  // Status 0 goes with a file that was left alone, while its path is still recorded, so that this
  // run can add its uninstall data to it.
  EXPECT_EQ(read_bytes(out / "uninst.exe"), complete) << "not rewritten";
  EXPECT_EQ(std::string(run_state.uninstaller_path), out / "uninst.exe");
  EXPECT_EQ(std::string(run_state.uninstaller_dir), out.path() + "\\");
  EXPECT_EQ(item_status(record_at(0)), 0);
  EXPECT_EQ(item_status(record_at(1)), STATUS_INSTALLED);
  release_package();

  // Uninstall data that no installation completed: a new uninstaller, and
  // no uninstall data in this run.
  const std::string open_chain("OLD UNINSTALLER\x7F\x7F\0\0\0\0\0\0", 23);
  ASSERT_TRUE(write_bytes(out / "uninst.exe", open_chain));
  ASSERT_TRUE(load_package_file(test_package_path(INSTALL_REUSE_PKG)));
  EXPECT_EQ(install_loaded(out.path()), RESULT_OK);
  EXPECT_EQ(read_bytes(out / "uninst.exe"), "NEW-UNINSTALLERdata");
  EXPECT_EQ(std::string(run_state.uninstaller_path), "");
  release_package();

  // None there yet: written, and the uninstall data will follow.
  DeleteFileA((out / "uninst.exe").c_str());
  ASSERT_TRUE(load_package_file(test_package_path(INSTALL_REUSE_PKG)));
  EXPECT_EQ(install_loaded(out.path()), RESULT_OK);
  EXPECT_EQ(read_bytes(out / "uninst.exe"), "NEW-UNINSTALLERdata");
  EXPECT_EQ(std::string(run_state.uninstaller_path), out / "uninst.exe");
}

TEST(DiskFull, WriteFailureLeavesNoPartialFile) {
  // Drive T: is a 1 MB tmpfs lent by the test harness; the file is 4 MB.
  if (GetDriveTypeA("T:\\") == DRIVE_NO_ROOT_DIR) GTEST_SKIP() << "no drive T: (no tmpfs)";
  // Clears what an interrupted earlier run may have left, as the drive outlives the test.
  remove_tree("T:\\orvex");
  JsonValue r = probe_install(test_package_path(INSTALL_LARGE_PKG), dir_option("T:\\orvex"));
  // The error comes from writing, not from the space check, so this run exercises the cleanup
  // after a decode that was already under way.
  EXPECT_EQ(r["result_code"].number, RESULT_CANNOT_WRITE);
  EXPECT_EQ(r["error_argument"].text, "large.bin");
  EXPECT_EQ(status_of(r, 0), 0);
  EXPECT_FALSE(exists("T:\\orvex\\large.bin"));
  EXPECT_TRUE(matching("T:\\orvex", "*.*").size() == 2u) << "only . and ..: no partial file";
  remove_tree("T:\\orvex");
}

// A quit that reaches the pump ends the running page as Cancel; the quit is
// consumed, and a pump that finds nothing returns at once.
TEST(MessagePump, AQuitIsCancel) {
  fresh_run_state();
  pump_messages(false);
  EXPECT_EQ(run_state.wizard_command, 0);
  // The exit code is of no importance to the test. The first pump above shows that wizard_command
  // stays 0 without a quit, so the change can only come from here.
  PostQuitMessage(3);
  pump_messages(false);
  EXPECT_EQ(run_state.wizard_command, COMMAND_CANCEL);
  MSG msg;
  // A quit left in the queue would also end the next message loop on this thread, including those
  // of later tests.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "consumed";
  release_run_state();
}

// The pump of long operations is called at every block of a decode: it
// looks at the queue only every few milliseconds, but its hook runs every
// time, and a message waiting longer than that is served.
TEST(MessagePump, LongOperationsLookEveryFewMilliseconds) {
  fresh_run_state();
  int calls = 0;
  // The hook takes a plain function pointer, so the lambda captures nothing and reaches the
  // counter through the context.
  set_pump_hook([](void* context) { ++*static_cast<int*>(context); }, &calls);
  for (int i = 0; i < 100; ++i) keep_windows_alive();
  EXPECT_EQ(calls, 100);
  PostQuitMessage(4);
  Sleep(50);
  keep_windows_alive();
  EXPECT_EQ(run_state.wizard_command, COMMAND_CANCEL) << "a quit waiting 50 ms is served";
  // The context points at a local variable, so the hook must be removed before this function
  // returns. There is no fixture here to do it.
  set_pump_hook(nullptr, nullptr);
  release_run_state();
}

// The space check on drive T: (a 1 MB tmpfs): a 4 MB file does not fit, so
// an installation that no directory page checked stops with 11 before it
// writes anything; the free space is read in KB with its cluster size.
TEST(DiskFull, TheSpaceCheckStopsAnInstallationThatDoesNotFit) {
  if (GetDriveTypeA("T:\\") == DRIVE_NO_ROOT_DIR) GTEST_SKIP() << "no drive T: (no tmpfs)";
  remove_tree("T:\\orvex-space");
  ASSERT_TRUE(CreateDirectoryA("T:\\orvex-space", nullptr));
  ASSERT_TRUE(load_package_file(test_package_path(INSTALL_LARGE_PKG)));
  uint32_t cluster = 0;
  uint32_t free = free_space_kb("T:\\orvex-space\\", &cluster);
  EXPECT_GT(free, 0u);
  // The whole drive holds 1 MB, so no more than 1024 KB can be free. A larger value would mean
  // bytes or clusters were reported in place of KB.
  EXPECT_LE(free, 1024u);
  EXPECT_GE(cluster, 1u);
  strcpy(run_state.destination_dir, "T:\\orvex-space");
  // True here goes with a package that does not fit; start_installation reports the same condition
  // by returning false with its result code.
  EXPECT_TRUE(check_disk_space());
  EXPECT_FALSE(start_installation());
  EXPECT_EQ(run_state.result_code, RESULT_NO_DISK_SPACE);
  EXPECT_TRUE(matching("T:\\orvex-space", "*.*").size() == 2u) << "nothing written";
  release_package();
  release_run_state();
  // The folder could not be removed if it were still the current folder.
  SetCurrentDirectoryA("C:\\");
  remove_tree("T:\\orvex-space");
}
