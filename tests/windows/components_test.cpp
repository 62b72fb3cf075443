// Component registration called directly: self-registering DLLs of our own
// (in this process and through regsvr32, one that faults), the restart
// commands, a type library made by widl, a registry script, shared counts.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/run_state.h"
#include "base/byte_order.h"
#include "install_support.h"
#include "orvex/uninstall_format.h"
#include "registry_support.h"
#include "system/components.h"
#include "system/self_register.h"
#include "test_support.h"

using namespace orvex;

namespace {

const std::string TESTS_KEY = "Software\\OrvexTests";
const std::string REGISTRATION_KEY = TESTS_KEY + "\\Registration\\";
const std::string TYPE_LIBRARY_KEY = "TypeLib\\{6B3F2A1E-4C5D-4E7F-9A0B-1C2D3E4F5A6B}";

std::string test_data(const char* name) { return build_path(ORVEX_TEST_DATA) + "\\" + name; }

// Takes its argument by value, so the caller's string keeps its case.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](char c) { return (char)tolower(c); });
  return s;
}

// Both sides are lowered first, since a path read back from the registry may differ in case from
// the one the test built, as file names on Windows may.
bool contains(const std::string& text, const std::string& part) {
  return lower(text).find(lower(part)) != std::string::npos;
}

// Gives each test a fresh run state, a folder for its files and one item record. TearDown runs
// even after a failed ASSERT, so registry values noted in run_once_made and the two key trees do
// not reach the next test or stay on the machine.
class Components : public testing::Test {
 protected:
  TestFolder folder{"components"};
  // Zeroed once per test. item() rewrites only the flags and the status, so a temp path set
  // earlier in a test stays in the record until TearDown clears it.
  uint8_t record[ITEM_FIXED_SIZE + 16] = {};
  std::vector<std::string> run_once_made;

  void SetUp() override { fresh_run_state(); }
  void TearDown() override {
    // Clears the temp path a test may have attached while the record, a member of this fixture,
    // still exists.
    set_item_temp_path(record, nullptr);
    for (const std::string& name : run_once_made)
      delete_value(HKEY_LOCAL_MACHINE, RUN_ONCE_KEY, name);
    delete_key_tree(HKEY_CURRENT_USER, TESTS_KEY);
    delete_key_tree(HKEY_CLASSES_ROOT, TYPE_LIBRARY_KEY);
    release_run_state();
  }
  // A copy of a test file in the folder.
  std::string place(const char* data, const std::string& as) {
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns a string.
    EXPECT_TRUE(copy_file(test_data(data), folder / as));
    return folder / as;
  }
  // The program that registered the DLL of this name, or "<missing>".
  std::string registered_by(const std::string& dll) {
    // The DLL names its key after its own file name, so a test that places it under a name of its
    // own reads only its own registration.
    return read_text(HKEY_CURRENT_USER, REGISTRATION_KEY + dll, "program");
  }
  // Fills the one shared record and returns it. A flags2 of 0 makes it a DLL; ITEM2_TYPE_LIBRARY
  // and ITEM2_REG_FILE select the other kinds. A second call changes the record an earlier call
  // returned, so a test works on one item at a time.
  ItemRecord item(const std::string& path, uint32_t flags2, uint16_t status) {
    write_u32(record + ITEM_FLAGS, ITEM_REGISTER | ITEM_SHARED);
    write_u32(record + ITEM_FLAGS2, flags2);
    set_item_status(record, status);
    // The path travels in run_state, not in the record, so register_component must be called
    // before another item() replaces it.
    snprintf(run_state.item_path, ITEM_PATH_SIZE, "%s", path.c_str());
    return record;
  }
  // The RunOnce names whose command mentions `path`; they are removed
  // after the test.
  std::vector<std::string> restart_commands(const std::string& path, std::string* command) {
    // With several matches *command holds the last one, and with none it is left as it was;
    // callers therefore check the number of names before they trust the text.
    std::vector<std::string> found;
    for (const std::string& name : value_names(HKEY_LOCAL_MACHINE, RUN_ONCE_KEY)) {
      std::string data = read_text(HKEY_LOCAL_MACHINE, RUN_ONCE_KEY, name);
      // Entries of other programs under RunOnce are skipped, so they are neither counted nor
      // removed by TearDown.
      if (!contains(data, path)) continue;
      found.push_back(name);
      // Noted at once, so that the value is removed even when a later check ends the test.
      run_once_made.push_back(name);
      *command = data;
    }
    return found;
  }
};

}  // namespace

// The DLL records the program of the process it runs in. That value tells the two routes apart:
// regsvr32.exe with is_nt6 at 1, this test program with is_nt6 at 0.
TEST_F(Components, SelfRegistrationThroughRegsvr32OnVistaElseInProcess) {
  std::string dll = place("register-dll.dll", "first.dll");
  struct Case {
    int is_nt6;
    const char* program;
  } cases[] = {{1, "\\regsvr32.exe"}, {0, "\\orvex-windows-tests.exe"}};
  for (const Case& c : cases) {
    run_state.is_nt6 = c.is_nt6;
    // A mode other than the default, so that a self_register that merely reset the mode to 0 would
    // be noticed below.
    SetErrorMode(SEM_NOGPFAULTERRORBOX);
    self_register(dll.c_str(), true);
    EXPECT_TRUE(contains(registered_by("first.dll"), c.program)) << registered_by("first.dll");
    self_register(dll.c_str(), false);
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, REGISTRATION_KEY + "first.dll")) << c.program;
    // SetErrorMode returns the mode it replaces: this reads what self_register left and sets 0 for
    // the next round.
    EXPECT_EQ(SetErrorMode(0), (UINT)SEM_NOGPFAULTERRORBOX) << "the error mode is restored";
  }
  // In this process the component ran with the system's error boxes off.
  run_state.is_nt6 = 0;
  // The loop left the error mode at 0, so the bits found below can only have been set for the call
  // itself.
  self_register(dll.c_str(), true);
  std::string mode;
  ASSERT_TRUE(read_value(HKEY_CURRENT_USER, REGISTRATION_KEY + "first.dll", "error_mode", &mode));
  // 0x8001 is SEM_FAILCRITICALERRORS (1) with SEM_NOOPENFILEERRORBOX (0x8000). The mask lets other
  // bits be set as well.
  EXPECT_EQ(read_u32((const uint8_t*)mode.data()) & 0x8001, 0x8001u);
}

TEST_F(Components, WhenRegsvr32DoesNotStartTheComponentRegistersInProcess) {
  // Wine starts no program of a disabled built-in.
  const char* overrides = "Software\\Wine\\DllOverrides";
  // The override belongs to the user's Wine settings and outlives the test, so its earlier value
  // is kept here and put back below.
  std::string before;
  bool had = read_value(HKEY_CURRENT_USER, overrides, "regsvr32.exe", &before);
  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, overrides, &key), ERROR_SUCCESS);
  RegSetValueExA(key, "regsvr32.exe", 0, REG_SZ, (const BYTE*)"", 1);
  std::string dll = place("register-dll.dll", "fallback.dll");
  // Chooses the regsvr32 route, so a registration made by this process can only be the fallback.
  run_state.is_nt6 = 1;
  self_register(dll.c_str(), true);
  // Put back before the result is checked, so a failed expectation does not leave regsvr32
  // disabled for later tests.
  if (had)
    RegSetValueExA(key, "regsvr32.exe", 0, REG_SZ, (const BYTE*)before.c_str(),
                   (DWORD)before.size() + 1);
  else
    RegDeleteValueA(key, "regsvr32.exe");
  RegCloseKey(key);
  EXPECT_TRUE(contains(registered_by("fallback.dll"), "\\orvex-windows-tests.exe"))
      << registered_by("fallback.dll");
}

TEST_F(Components, AFaultInsideRegistrationEndsOnlyTheCall) {
  std::string dll = place("register-crash.dll", "crash.dll");
  run_state.is_nt6 = 0;
  // The directory is compared after the calls: a registration that ends in a fault must still
  // leave the process where it was.
  char before[MAX_PATH];
  GetCurrentDirectoryA(sizeof before, before);
  SetErrorMode(SEM_NOGPFAULTERRORBOX);
  // Twice: the guard left the exception chain as it found it.
  self_register(dll.c_str(), true);
  self_register(dll.c_str(), true);
  // The DLL writes its key before it faults, so the key shows that the fault came from inside the
  // registration and not from a failed load.
  EXPECT_TRUE(contains(registered_by("crash.dll"), "orvex-windows-tests.exe"))
      << "the registration ran up to its fault";
  EXPECT_EQ(SetErrorMode(0), (UINT)SEM_NOGPFAULTERRORBOX);
  char after[MAX_PATH];
  GetCurrentDirectoryA(sizeof after, after);
  EXPECT_STREQ(after, before);
  // Faults this process handles itself are still handled.
  EXPECT_TRUE(IsBadReadPtr(nullptr, 4));
  // A file that does not load, or exports nothing to call, is passed over.
  self_register((folder / "missing.dll").c_str(), true);
  // Nothing is registered that could be looked up; the check is that both calls return.
  self_register(place("version-1.2.0.7.dll", "plain.dll").c_str(), true);
}

TEST_F(Components, InUseComponentIsRegisteredByACommandAtTheNextStart) {
  run_state.is_nt6 = 0;
  std::string dll = place("register-dll.dll", "in-use.dll");
  // Registered first, so that the "<missing>" below shows a registration being taken away and not
  // one that never was.
  self_register(dll.c_str(), true);  // the copy in place
  std::string waiting = place("register-dll.dll", "in-use.$$A");
  ItemRecord r = item(dll, 0, STATUS_AT_RESTART);
  // The final path in run_state names the copy in use, while the temp path names the file that
  // waits to replace it.
  ASSERT_TRUE(set_item_temp_path(r, &waiting[0]));
  // The first number is taken: the command goes under the next free one.
  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, RUN_ONCE_KEY, &key), ERROR_SUCCESS);
  // A value already there serves just as well as a taken number. It is then neither overwritten
  // nor listed for removal.
  bool made_first =
      RegQueryValueExA(key, "OXLaunch000", nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS;
  if (made_first) RegSetValueExA(key, "OXLaunch000", 0, REG_SZ, (const BYTE*)"taken", 6);
  RegCloseKey(key);
  if (made_first) run_once_made.push_back("OXLaunch000");
  // Starts the search at OXLaunch000, so the taken name has to be met and passed over.
  run_state.launch_counter = 0;

  EXPECT_TRUE(register_component(r));
  std::string command;
  std::vector<std::string> names = restart_commands(dll, &command);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_NE(names[0], "OXLaunch000");
  EXPECT_EQ(names[0].substr(0, 8), "OXLaunch");
  // The command carries the final name, not in-use.$$A, as the waiting file will have moved there
  // by the time it runs.
  EXPECT_EQ(command, quoted_system_program("regsvr32.exe") + " /s \"" + dll + "\"");
  EXPECT_EQ(registered_by("in-use.dll"), "<missing>") << "the copy in use is unregistered";
  // From 0, passing over 000 and using 001 at the earliest puts the counter at 2 or more, so the
  // next command does not try the same number.
  EXPECT_GT(run_state.launch_counter, 1);
}

TEST_F(Components, TypeLibrariesAndRegistryScripts) {
  std::string library = place("registration.tlb", "registration.tlb");
  std::string win32 = TYPE_LIBRARY_KEY + "\\1.0\\0\\win32";
  EXPECT_TRUE(register_component(item(library, ITEM2_TYPE_LIBRARY, STATUS_INSTALLED)));
  EXPECT_TRUE(contains(read_text(HKEY_CLASSES_ROOT, win32, ""), library));
  // Removed so that the next check cannot be met by the registration just made.
  delete_key_tree(HKEY_CLASSES_ROOT, TYPE_LIBRARY_KEY);

  // At the restart: the waiting file registers now when it loads...
  std::string waiting = place("registration.tlb", "waiting.$$A");
  // No final.tlb exists in the folder, so a registration now can only come from the waiting file.
  ItemRecord r = item(folder / "final.tlb", ITEM2_TYPE_LIBRARY, STATUS_AT_RESTART);
  ASSERT_TRUE(set_item_temp_path(r, &waiting[0]));
  EXPECT_TRUE(register_component(r));
  EXPECT_TRUE(contains(read_text(HKEY_CLASSES_ROOT, win32, ""), waiting));
  std::string command;
  EXPECT_TRUE(restart_commands(folder / "final.tlb", &command).empty());
  // ...and else through regtlib at the next start.
  ASSERT_TRUE(write_bytes(waiting, "not a type library"));
  EXPECT_TRUE(register_component(r));
  // Only the command is checked here, because the key from the successful registration above is
  // still in place.
  ASSERT_EQ(restart_commands(folder / "final.tlb", &command).size(), 1u);
  // (Wine has no regtlib: the system folder's path, which fails to start as
  // a missing program did.)
  EXPECT_EQ(command, quoted_system_program("regtlib.exe") + " -q \"" + folder / "final.tlb" + "\"");

  std::string script = place("registration.reg", "registration.reg");
  // The record still carries the temp path of the waiting library. With STATUS_UPDATED the script
  // must be imported from its own path all the same.
  EXPECT_TRUE(register_component(item(script, ITEM2_REG_FILE, STATUS_UPDATED)));
  EXPECT_EQ(read_text(HKEY_CURRENT_USER, TESTS_KEY + "\\RegFile", "imported"),
            "from the registry script");
}

TEST_F(Components, SharedCountsRiseByOneAndKeepTheirType) {
  HKEY key;
  DWORD made = 0;
  // The disposition in `made` tells whether this test created the key, which decides at the end
  // whether the key itself is deleted.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, SHARED_DLLS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, &made),
            ERROR_SUCCESS);
  std::string first = folder / "counted.dll", binary = folder / "binary.dll",
              full = folder / "full.dll";
  // Little-endian counts: 4, which must become 5, and the largest 32-bit value, which must stay
  // 0xFFFFFFFF and not wrap to 0.
  uint8_t four[4] = {4, 0, 0, 0}, limit[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  RegSetValueExA(key, binary.c_str(), 0, REG_BINARY, four, 4);
  RegSetValueExA(key, full.c_str(), 0, REG_DWORD, limit, 4);
  RegCloseKey(key);
  // Order matters for the two rows of `first`: the path has no value at the start, so the first
  // call creates a REG_DWORD of 1 and the second raises it to 2.
  struct Case {
    std::string path;
    uint32_t count;
    DWORD type;
  } cases[] = {{first, 1, REG_DWORD},
               {first, 2, REG_DWORD},
               {binary, 5, REG_BINARY},
               {full, 0xFFFFFFFFu, REG_DWORD}};
  for (const Case& c : cases) {
    register_shared_file(c.path.c_str());
    std::string data;
    DWORD type = 0;
    ASSERT_TRUE(read_value(HKEY_LOCAL_MACHINE, SHARED_DLLS_KEY, c.path, &data, &type));
    ASSERT_EQ(data.size(), 4u);
    EXPECT_EQ(read_u32((const uint8_t*)data.data()), c.count) << c.path;
    EXPECT_EQ(type, c.type) << c.path;
  }
  for (const std::string& p : {first, binary, full})
    delete_value(HKEY_LOCAL_MACHINE, SHARED_DLLS_KEY, p);
  if (made == REG_CREATED_NEW_KEY) RegDeleteKeyA(HKEY_LOCAL_MACHINE, SHARED_DLLS_KEY);
}
