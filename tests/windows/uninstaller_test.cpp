// orvex-uninstall.exe under Wine with chains made here: what it removes,
// what it keeps (the user's files, shared files still counted), files in
// use left for the restart, damaged chains that remove nothing.
#include <windows.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <string>

#include "driver_support.h"
#include "install_support.h"
#include "orvex/uninstall_format.h"
#include "registry_support.h"
#include "test_support.h"
#include "tests/support/chain_composer.h"
#include "uninstaller/uninstall_run.h"

using namespace chain_test;
using namespace orvex;

namespace {

// The test keys hang below this one key of HKEY_CURRENT_USER, and TestKeys deletes them by name,
// so a test that adds a subkey also has to add it to that list.
const char* const TEST_KEY = "Software\\OrvexUninstallTest";

std::string program() { return build_path(ORVEX_BIN_DIR) + "\\orvex-uninstall.exe"; }

// The uninstaller in `folder` with `chain` appended, as an installation
// leaves it.
std::string place_uninstaller(const std::string& folder, const Bytes& chain) {
  // The name matters: the chains list "Uninstall.exe" in "." as their own first file, and the
  // tests expect it to go with the rest.
  std::string path = folder + "\\Uninstall.exe";
  std::string image = read_bytes(program());
  // The chain starts directly behind the program's last byte, with no padding. EXPECT is used
  // because ASSERT returns without a value and so does not compile in a function that returns a
  // string.
  EXPECT_TRUE(write_bytes(path, image + std::string(chain.begin(), chain.end())));
  return path;
}

// The switches are pasted straight behind the closing quote, so they must begin with a space. The
// exit code is that of the program started here. The wait follows because a temporary copy carries
// the removal on, and a check made earlier could still see files about to go.
int uninstall(const std::string& exe, const char* switches = " /Q") {
  int code = run_program("\"" + exe + "\"" + switches);
  wait_for_uninstaller_copies();
  return code;
}

// RegCreateKeyA also makes the missing keys on the way, so "Demo\Sub" brings "Demo" with it. A
// failed ASSERT leaves only this function; the calling test goes on.
void make_key(HKEY root, const std::string& path) {
  HKEY k;
  ASSERT_EQ(RegCreateKeyA(root, path.c_str(), &k), ERROR_SUCCESS);
  // Two bytes: the letter and its terminating zero, which REG_SZ data must include.
  RegSetValueExA(k, "Value", 0, REG_SZ, (const BYTE*)"x", 2);
  RegCloseKey(k);
}

// The shared-file counters this test writes, removed afterwards.
struct SharedCounts {
  HKEY key = nullptr;
  // Every path given to set() is noted here, so the destructor deletes just those values and
  // leaves other programs' counters alone. Deleting a value the uninstaller already removed merely
  // fails, and that result is ignored.
  std::vector<std::string> names;
  SharedCounts() { RegCreateKeyA(HKEY_LOCAL_MACHINE, SHARED_DLLS_KEY, &key); }
  ~SharedCounts() {
    for (const std::string& n : names) RegDeleteValueA(key, n.c_str());
    RegCloseKey(key);
  }
  void set(const std::string& path, DWORD count) {
    names.push_back(path);
    RegSetValueExA(key, path.c_str(), 0, REG_DWORD, (const BYTE*)&count, 4);
  }
  // -1 when the file has no counter.
  long get(const std::string& path) {
    // The size goes in as the buffer's capacity. A counter that exists with the value 0 gives 0,
    // which keeps it distinct from a missing one.
    DWORD v = 0, size = 4;
    return RegQueryValueExA(key, path.c_str(), nullptr, nullptr, (BYTE*)&v, &size) == ERROR_SUCCESS
               ? (long)v
               : -1;
  }
};

// RegDeleteKeyA refuses a key that still has subkeys, so children come before their parents,
// "\Demo\Sub" before "\Demo". Keys the uninstaller has already removed fail here without harm.
// Declare it before the first make_key, so that a failed ASSERT still cleans up.
struct TestKeys {
  ~TestKeys() {
    for (const char* sub : {"\\Demo\\Sub", "\\Demo", "\\Update", "\\Other", ""})
      RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(TEST_KEY) + sub).c_str());
  }
};

std::string shell_folder(int csidl) {
  char path[MAX_PATH] = "";
  // FALSE asks for the path without creating a folder that is absent, so callers that need the
  // folder check that it exists.
  SHGetSpecialFolderPathA(nullptr, path, csidl, FALSE);
  return path;
}

// A folder of the Start menu's programs for the test's shortcuts: their
// folders go only below the shell's shortcut folders.
struct MenuFolder {
  // The initializer runs before the constructor's body, so the path is ready when the folder is
  // made.
  std::string path = shell_folder(CSIDL_PROGRAMS) + "\\OrvexUninstallTest";
  MenuFolder() { CreateDirectoryA(path.c_str(), nullptr); }
  ~MenuFolder() { remove_tree(path); }
};

// Windows keeps a deletion for the restart as a rename without a target, so a source that matches
// is not enough: the target must be empty too. The list holds NT paths, hence nt_path, and file
// names compare without regard to case.
bool pending_deletion(const std::vector<PendingRename>& pending, const std::string& path) {
  return std::any_of(pending.begin(), pending.end(), [&](const PendingRename& p) {
    return _stricmp(p.source.c_str(), nt_path(path).c_str()) == 0 && p.target.empty();
  });
}

}  // namespace

// Two installations go into one chain, and each listed thing has an unlisted neighbour that must
// survive: a note in the folder, a second shortcut, a third key. One run then has to take both
// installations' records.
TEST(Uninstaller, RemovesWhatTwoInstallationsListedAndNothingElse) {
  PendingRenamesGuard restart_requests;
  TestFolder root("uninstall-two");
  MenuFolder menu_folder;
  std::string app = root / "App", shared = root / "Shared", menu = menu_folder.path;
  // CreateDirectoryA makes one level at a time, so parents stand before children. The menu folder
  // exists already, and its failed call is ignored.
  for (const std::string& d : {app, app + "\\bin", app + "\\data", app + "\\docs", shared, menu,
                               menu + "\\Demo", menu + "\\Demo\\Tools"})
    CreateDirectoryA(d.c_str(), nullptr);
  for (const char* f : {"bin\\app.exe", "bin\\tool.exe", "docs\\readme.txt", "user notes.txt"})
    ASSERT_TRUE(write_bytes(app + "\\" + f, f));
  ASSERT_TRUE(write_bytes(app + "\\bin\\lib.dll", "lib"));
  // DeleteFileA refuses a read-only file, so lib.dll goes only if the uninstaller deals with the
  // attribute first.
  SetFileAttributesA((app + "\\bin\\lib.dll").c_str(), FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(write_bytes(shared + "\\still-used.dll", "s") &&
              write_bytes(shared + "\\last-user.dll", "s"));
  ASSERT_TRUE(write_bytes(menu + "\\Demo\\Tools\\Tool.lnk", "l") &&
              write_bytes(menu + "\\Other.lnk", "o"));
  SharedCounts counts;
  // One installation gives up one count: 2 becomes 1 and the file stays, while 1 becomes 0 below,
  // so that file and its counter both go.
  counts.set(shared + "\\still-used.dll", 2);
  counts.set(shared + "\\last-user.dll", 1);
  TestKeys keys;
  // "\Demo\Sub" is never listed itself. Only "\Demo" is, so the key has to be removed together
  // with what is below it. "\Other" is in no record and must stay.
  for (const char* k : {"\\Demo\\Sub", "\\Update", "\\Other"})
    make_key(HKEY_CURRENT_USER, TEST_KEY + std::string(k));

  Installed first;
  // "data" names an empty folder, not a file, so a file record has to be able to remove a folder
  // as well.
  first.files = {{".", "Uninstall.exe", 0},
                 {".", "data", 0},
                 {".\\bin", "app.exe", UNINSTALL_CHECK_IN_USE},
                 {".\\bin", "lib.dll", 0},
                 {".\\docs", "readme.txt", 0},
                 {shared, "still-used.dll", UNINSTALL_SHARED},
                 {shared, "last-user.dll", UNINSTALL_SHARED}};
  first.keys = {{ROOT_HKCU, TEST_KEY + std::string("\\Demo")}};
  Installed update;
  // app.exe is listed by both installations. Whichever record comes second finds the file gone,
  // and that must not count as a failure.
  update.files = {{".\\bin", "tool.exe", 0}, {".\\bin", "app.exe", 0}};
  // The 1 is how many folders to climb after the shortcut's own: Tools goes, then Demo one level
  // up, and the climb ends below the menu folder.
  update.shortcuts = {{1, menu + "\\Demo\\Tools", "", "Tool.lnk"}};
  update.keys = {{ROOT_HKCU, TEST_KEY + std::string("\\Update")}};
  std::string exe = place_uninstaller(app, compose({first, update}));

  EXPECT_EQ(uninstall(exe), EXIT_REMOVED);
  EXPECT_EQ(tree_below(app, true), std::vector<std::string>{"user notes.txt"})
      << "the user's file and its folder stay, all else goes";
  EXPECT_TRUE(exists(shared + "\\still-used.dll"));
  EXPECT_EQ(counts.get(shared + "\\still-used.dll"), 1);
  EXPECT_FALSE(exists(shared + "\\last-user.dll"));
  // The counter must be deleted, not left at 0; get() would give 0 for the latter.
  EXPECT_EQ(counts.get(shared + "\\last-user.dll"), -1);
  EXPECT_EQ(tree_below(menu, true), std::vector<std::string>{"Other.lnk"})
      << "Tools and Demo: depth 1";
  EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, TEST_KEY + std::string("\\Demo")));
  EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, TEST_KEY + std::string("\\Update")));
  EXPECT_TRUE(key_exists(HKEY_CURRENT_USER, TEST_KEY + std::string("\\Other")));
}

// Nothing unlisted lies in the folder here, so the folder itself has to go as well, unlike in the
// test with the user's note.
TEST(Uninstaller, AnEmptyInstallationFolderGoesAndTheCopyDeletesItselfAtTheRestart) {
  PendingRenamesGuard restart_requests;
  TestFolder root("uninstall-empty");
  std::string app = root / "Product";
  CreateDirectoryA(app.c_str(), nullptr);
  ASSERT_TRUE(write_bytes(app + "\\a.txt", "a"));
  Installed in;
  in.files = {{".", "Uninstall.exe", 0}, {".", "a.txt", 0}};
  std::string exe = place_uninstaller(app, compose({in}));
  EXPECT_EQ(uninstall(exe), EXIT_REMOVED);
  EXPECT_FALSE(exists(app));
  // A running program cannot delete its own file, so the copy, recognised by "_uninst" in its
  // name, is left as a request for the restart.
  std::vector<PendingRename> pending = pending_renames();
  EXPECT_TRUE(std::any_of(pending.begin(), pending.end(), [](const PendingRename& p) {
    return p.source.find("_uninst") != std::string::npos && p.target.empty();
  })) << "the temporary copy";
  // a.txt was free and went at once. A request for it would mean that ordinary files are put off
  // too.
  EXPECT_FALSE(pending_deletion(pending, app + "\\a.txt"));
}

TEST(Uninstaller, AFileInUseIsRemovedAtTheRestart) {
  PendingRenamesGuard restart_requests;
  TestFolder root("uninstall-locked");
  std::string app = root / "Product";
  CreateDirectoryA(app.c_str(), nullptr);
  ASSERT_TRUE(write_bytes(app + "\\locked.dll", "l") && write_bytes(app + "\\free.txt", "f"));
  Installed in;
  in.files = {
      {".", "Uninstall.exe", 0}, {".", "locked.dll", UNINSTALL_CHECK_IN_USE}, {".", "free.txt", 0}};
  std::string exe = place_uninstaller(app, compose({in}));
  {
    // The file must stay held for the whole run, including the wait inside uninstall(). The block
    // then ends, so the handle is closed before the checks.
    HeldFile held(app + "\\locked.dll");
    ASSERT_TRUE(held.held());
    EXPECT_EQ(uninstall(exe), EXIT_RESTART)
        << "/Q: the file in use goes at the restart, without asking";
  }
  EXPECT_FALSE(exists(app + "\\free.txt"));
  // One file in use does not hold back the others: the free file and the uninstaller go in the
  // same run.
  EXPECT_FALSE(exists(exe));
  std::vector<PendingRename> pending = pending_renames();
  EXPECT_TRUE(pending_deletion(pending, app + "\\locked.dll"));
  EXPECT_TRUE(pending_deletion(pending, app)) << "the folder, removed then when it is empty";
}

// Each chain also carries or lacks records for files that really exist, so an uninstaller that
// worked through the readable part before finding the damage would be caught by a missing a.txt.
TEST(Uninstaller, DamagedChainsRemoveNothing) {
  TestFolder root("uninstall-damaged");
  std::string app = root / "Product", outside = root / "Outside";
  CreateDirectoryA(app.c_str(), nullptr);
  CreateDirectoryA(outside.c_str(), nullptr);
  ASSERT_TRUE(write_bytes(app + "\\a.txt", "a") && write_bytes(outside + "\\b.txt", "b"));
  Installed good;
  good.files = {{".", "Uninstall.exe", 0}, {".", "a.txt", 0}};
  Installed escaping = good;
  // From the Product folder this leads to its sibling Outside, where b.txt exists. A missing file
  // there would let the test pass without proving anything.
  escaping.files.push_back({".\\..\\Outside", "b.txt", 0});
  const Bytes whole = compose({good});
  struct Case {
    const char* what;
    Bytes chain;
  };
  std::vector<Case> cases = {
      {"not completed", compose({good}, {"t"}, 0)},
      {"cut short", Bytes(whole.begin(), whole.end() - 5)},
      {"a folder leading out", compose({escaping})},
      {"no chain at all", {}},
  };
  {
    // The files chunk's count one higher than its records.
    Bytes b = whole;
    // The 16-bit number at bytes 4 and 5, low byte first, plus 8 gives the start of the files
    // chunk. With 0x20 and 0x01 there, that is 8 + 288 = 296.
    uint32_t files_at = 8 + (b[4] | b[5] << 8);
    // The count's low byte lies 8 bytes into the chunk. The good chain lists two files, so 2
    // becomes 3 and no carry into the next byte is needed.
    b[files_at + 8] += 1;
    cases.push_back({"a count past the chunk's end", b});
  }
  for (const Case& c : cases) {
    // The uninstaller is written anew for each case, with the same program and a different chain
    // behind it.
    std::string exe = place_uninstaller(app, c.chain);
    EXPECT_EQ(uninstall(exe), EXIT_REFUSED) << c.what;
    EXPECT_TRUE(exists(app + "\\a.txt")) << c.what;
    EXPECT_TRUE(exists(outside + "\\b.txt")) << c.what;
    EXPECT_TRUE(exists(exe)) << c.what;
  }
}

// Without /Q: the question first, in the installation's language; a file
// in use asked about before anything goes; the closing message names what
// was left.
TEST(Uninstaller, AsksFirstAndEndsWithWhatWasLeft) {
  PendingRenamesGuard restart_requests;
  TestFolder root("uninstall-asks");
  std::string app = root / "Product";
  CreateDirectoryA(app.c_str(), nullptr);
  ASSERT_TRUE(write_bytes(app + "\\app.dll", "a") && write_bytes(app + "\\mine.txt", "user"));
  Installed in;
  in.files = {{".", "Uninstall.exe", 0}, {".", "app.dll", UNINSTALL_CHECK_IN_USE}};
  // The two texts are the question box's title and its wording. They differ from anything in
  // English, so finding them in the output shows that they came from the chain.
  std::string exe =
      place_uninstaller(app, compose({in}, {"Produkt entfernen", "Wirklich entfernen?"}));
  // No /Q here, so the program shows its boxes and the driver has to answer them.
  std::string start = "start \"" + exe + "\"";

  DriverRun no = drive({start, "wait-box", "answer no", "wait-exit"});
  EXPECT_NE(no.output.find("ok box \"Produkt entfernen\" yes,no Wirklich entfernen?"),
            std::string::npos)
      << no.output;
  // The driver's last line reports the exit code, so a "no" must end as cancelled and not as
  // removed.
  EXPECT_EQ(no.lines.back(), "ok exit " + std::to_string(EXIT_CANCELLED));
  {
    // The file is held for this run only. Yes to the first question leads to the box about
    // app.dll, and cancelling there must still leave everything in place, as the check after the
    // block shows.
    HeldFile held(app + "\\app.dll");
    ASSERT_TRUE(held.held());
    DriverRun busy = drive({start, "answer yes", "wait-box", "answer cancel", "wait-exit"});
    EXPECT_NE(busy.output.find("app.dll is in use"), std::string::npos) << busy.output;
    EXPECT_EQ(busy.lines.back(), "ok exit " + std::to_string(EXIT_CANCELLED));
  }
  EXPECT_TRUE(exists(app + "\\app.dll") && exists(exe)) << "nothing removed";

  DriverRun yes = drive({start, "answer yes", "wait-box", "answer ok", "wait-exit"});
  // drive() is used in place of uninstall(), so the wait for the copies has to be made here before
  // the folder is looked at.
  wait_for_uninstaller_copies();
  EXPECT_EQ(yes.lines.back(), "ok exit 0") << yes.output;
  EXPECT_NE(yes.output.find("\\\\Product (folder not empty)"), std::string::npos) << yes.output;
  // mine.txt is in no record. It keeps the folder alive, and that is why the closing message names
  // Product.
  EXPECT_EQ(tree_below(app, true), std::vector<std::string>{"mine.txt"});
}

// Chains that name what no installation made: a hive's first level, the
// Uninstall list or a key above it, a device, a folder spelled "...". They
// are refused whole, like damaged ones.
TEST(Uninstaller, HostileRecordsAreRefusedWithNothingRemoved) {
  PendingRenamesGuard restart_requests;
  TestFolder root("uninstall-hostile");
  std::string app = root / "Product";
  // An unlisted key below Software: if the record for HKCU\Software were carried out, this key
  // would vanish with it.
  const std::string keep = std::string(TEST_KEY) + "\\Keep";
  TestKeys keys;
  make_key(HKEY_CURRENT_USER, keep);
  // Win32 drops trailing dots from a name, so "..." below Favorites can end up meaning Favorites
  // itself. The folder has to exist for its survival to mean something.
  const std::string favorites = shell_folder(CSIDL_FAVORITES);
  ASSERT_TRUE(exists(favorites));
  // The numeric value of the predefined handle HKEY_USERS, a root that the records must not use
  // here.
  constexpr uint32_t HKU = 0x80000003u;
  const std::string list = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
  const std::string entry = list + "\\OrvexHostileTest";
  // An entry of its own in the user's Uninstall list, so that removing the list, or a key above
  // it, would show.
  make_key(HKEY_CURRENT_USER, entry);
  struct Case {
    const char* what;
    std::vector<File> files;
    std::vector<Key> keys;
  };
  const std::vector<Case> cases = {
      {"HKLM\\Software", {}, {{ROOT_HKLM, "Software"}}},
      {"HKCU\\Software\\", {}, {{ROOT_HKCU, "Software\\"}}},
      {"HKCU\\Software\\Microsoft", {}, {{ROOT_HKCU, "Software\\Microsoft"}}},
      {"the Uninstall list", {}, {{ROOT_HKCU, list}}},
      {"above the Uninstall list",
       {},
       {{ROOT_HKCU, "Software\\Microsoft\\Windows\\CurrentVersion"}}},
      {"HKU\\.DEFAULT", {}, {{HKU, ".DEFAULT"}}},
      {"NUL", {{".", "NUL", 0}}, {}},
      {"nul.txt", {{".", "nul.txt", 0}}, {}},
      {"COM1", {{".", "COM1", 0}}, {}},
      {"CONIN$", {{".", "CONIN$", 0}}, {}},
      {"a device as a folder", {{".\\con", "x.txt", 0}}, {}},
      {"\"...\"", {{favorites, "...", 0}}, {}},
  };
  for (const Case& c : cases) {
    // If an earlier case wrongly removed the folder, this makes it again, so one failure does not
    // spoil the cases after it.
    CreateDirectoryA(app.c_str(), nullptr);
    ASSERT_TRUE(write_bytes(app + "\\a.txt", "a"));
    Installed in;
    in.files = {{".", "Uninstall.exe", 0}, {".", "a.txt", 0}};
    // The refused record comes behind two good ones. a.txt can stay only if the whole chain is
    // checked before the first deletion.
    in.files.insert(in.files.end(), c.files.begin(), c.files.end());
    in.keys = c.keys;
    std::string exe = place_uninstaller(app, compose({in}));
    EXPECT_EQ(uninstall(exe), EXIT_REFUSED) << c.what;
    EXPECT_TRUE(exists(app + "\\a.txt") && exists(exe)) << c.what;
    EXPECT_TRUE(key_exists(HKEY_CURRENT_USER, keep)) << c.what;
    EXPECT_TRUE(key_exists(HKEY_CURRENT_USER, entry)) << c.what;
    EXPECT_TRUE(exists(favorites)) << c.what;
    // A refused run must not put a deletion off to the restart either, where the checks on files
    // would miss it.
    EXPECT_TRUE(pending_renames().empty()) << c.what;
  }
  // This entry lies outside TEST_KEY, so TestKeys does not remove it.
  RegDeleteKeyA(HKEY_CURRENT_USER, entry.c_str());
}

// The shell's folders stay however a record spells them, even those the
// shell names without a CSIDL, and so do the folders a shortcut record
// climbs to outside the Start menu; the rest of the chain is removed as
// usual.
TEST(Uninstaller, ShellFoldersStayHoweverSpelled) {
  PendingRenamesGuard restart_requests;
  TestFolder root("uninstall-shell");
  std::string app = root / "Product", outer = root / "Outer";
  for (const std::string& d : {app, outer, outer + "\\Menu", outer + "\\Menu\\Demo"})
    CreateDirectoryA(d.c_str(), nullptr);
  const std::string profile = shell_folder(CSIDL_PROFILE);
  std::string slashed = profile;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  // Contacts is spelled out by hand because there is no CSIDL to ask the shell with.
  const std::string favorites = profile + "\\Favorites", contacts = profile + "\\Contacts",
                    common_music = shell_folder(CSIDL_COMMON_MUSIC);
  // The cases below build Favorites from the profile's path. If the shell kept it elsewhere, they
  // would try an ordinary folder and prove nothing.
  ASSERT_EQ(shell_folder(CSIDL_FAVORITES), favorites);
  // The folders must be empty: a folder with something in it stays anyway, which would hide a
  // missing protection.
  for (const std::string& f : {favorites, contacts, common_music})
    ASSERT_TRUE(exists(f) && tree_below(f, true).empty()) << f << ": empty, real folders";
  // Cuts off the last part, as from C:\Users\Public\Music to C:\Users\Public, so that a record can
  // name the folder and "Music" apart.
  const std::string music_parent = common_music.substr(0, common_music.rfind('\\'));
  struct Case {
    const char* what;
    File file;
    Shortcut shortcut;
    std::string stays;
  };
  const std::vector<Case> cases = {
      {"a trailing dot", {profile, "Favorites.", 0}, {}, favorites},
      {"a trailing space", {profile, "Favorites ", 0}, {}, favorites},
      {"forward slashes", {slashed, "Favorites", 0}, {}, favorites},
      {"Favorites", {profile, "Favorites", 0}, {}, favorites},
      {"the common Music", {music_parent, "Music", 0}, {}, common_music},
      {"Contacts, which has no CSIDL", {profile, "Contacts", 0}, {}, contacts},
      {"a shortcut climbing outside any shell folder",
       {".", "b.txt", 0},
       {3, outer + "\\Menu\\Demo", "", "x.lnk"},
       outer + "\\Menu"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(write_bytes(app + "\\a.txt", "a"));
    Installed in;
    in.files = {{".", "Uninstall.exe", 0}, {".", "a.txt", 0}, c.file};
    // Only the last case has a shortcut; the others leave the name empty and get no shortcut
    // record.
    if (!c.shortcut.name.empty()) in.shortcuts = {c.shortcut};
    std::string exe = place_uninstaller(app, compose({in}));
    // Unlike the hostile records, these do not spoil the chain: the record is passed over, the run
    // counts as removed and a.txt goes.
    EXPECT_EQ(uninstall(exe), EXIT_REMOVED) << c.what;
    EXPECT_TRUE(exists(c.stays)) << c.what;
    EXPECT_FALSE(exists(app + "\\a.txt")) << c.what << ": the rest goes";
    // The run has removed the emptied product folder, and the next case writes into it again.
    CreateDirectoryA(app.c_str(), nullptr);
  }
  // A climb of 3 from Demo would reach Menu and Outer too. Demo is empty, so only its place
  // outside the Start menu keeps it.
  EXPECT_TRUE(exists(outer + "\\Menu\\Demo")) << "outside the Start menu no folder goes";
}

// The hand-over to the temporary copy goes through handles the copy
// inherits: switches typed by hand name no file to delete and no folder to
// resolve the records in, and the run is refused with nothing removed.
TEST(Uninstaller, HandOverSwitchesTypedByHandRemoveNothing) {
  PendingRenamesGuard restart_requests;
  TestFolder root("uninstall-typed");
  std::string app = root / "Product", any = root / "any";
  CreateDirectoryA(app.c_str(), nullptr);
  CreateDirectoryA(any.c_str(), nullptr);
  // The a.txt in "any" has the same name as the listed one, so it would go if the records were
  // resolved in that folder instead of the product's.
  for (const std::string& f : {app + "\\a.txt", any + "\\a.txt", any + "\\file.txt"})
    ASSERT_TRUE(write_bytes(f, "keep"));
  Installed in;
  in.files = {{".", "Uninstall.exe", 0}, {".", "a.txt", 0}};
  std::string exe = place_uninstaller(app, compose({in}));
  // One switch line names a file outright, the others give bare numbers in place of handles.
  // 4000000000 fits an unsigned 32-bit number but not a signed one, whose limit is 2147483647.
  const std::string typed[] = {" /Q /O\"" + any + "\\file.txt\"", " /Q /H4", " /Q /W4 /R8 /H12",
                               " /Q /H4000000000"};
  for (const std::string& switches : typed) {
    EXPECT_EQ(uninstall(exe, switches.c_str()), EXIT_REFUSED) << switches;
    for (const std::string& f : {exe, app + "\\a.txt", any + "\\a.txt", any + "\\file.txt"})
      EXPECT_TRUE(exists(f)) << switches << ": " << f;
    // The uninstaller must not be queued for deletion either, since the file checks alone would
    // not notice that.
    EXPECT_FALSE(pending_deletion(pending_renames(), exe)) << switches;
  }
  // The same file without the typed switches works, so the refusals above came from the switches
  // and not from a bad chain.
  EXPECT_EQ(uninstall(exe), EXIT_REMOVED) << "the same uninstaller, started as it should be";
  EXPECT_FALSE(exists(app + "\\a.txt"));
  EXPECT_TRUE(exists(any + "\\a.txt") && exists(any + "\\file.txt"));
}
