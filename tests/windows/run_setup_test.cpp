#include <gtest/gtest.h>

#include "app/run_state.h"
#include "app/version_class.h"
#include "driver_support.h"
#include "install_support.h"
#include "package/package_reader.h"
#include "render/main_window.h"
#include "test_support.h"
#include "tests/packages/test_package_names.h"

namespace {

std::string copy_to_temp(const char* package, const char* name) {
  std::string to = temp_dir() + name;
  EXPECT_TRUE(copy_file(test_package_path(package), to)) << to;
  return to;
}

}  // namespace

using namespace orvex;
using namespace test_packages;

TEST(RunSetup, ExitCodes) {
  struct Case {
    const char* package;
    int exit_code;
  } cases[] = {{NO_PACKAGE_EXE, -1}, {DAMAGED_EXE, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(run_program("\"" + test_package_path(c.package) + "\""), c.exit_code) << c.package;
  // A package without layouts of its own still ends on the built-in
  // closing page, where Escape ends the run.
  DriverRun run = drive(
      {"start \"" + test_package_path(GOOD_EXE) + "\"", "wait-page 10", "key escape", "wait-exit"});
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(run.lines.empty() ? "" : run.lines.back(), "ok exit 0");
}

TEST(RunSetup, SecondInstanceOfTheSameFileReturnsAtOnce) {
  // A stub without package would end with -1 if it ran; as a second
  // instance it ends with 0 before it loads anything.
  std::string same = copy_to_temp(NO_PACKAGE_EXE, "orvex-instance-same.exe");
  std::string other = copy_to_temp(NO_PACKAGE_EXE, "orvex-instance-other.exe");
  reset_run_state();
  run_state.instance = GetModuleHandleA(nullptr);
  run_state.instance_key = compute_instance_key(same.c_str());
  ASSERT_TRUE(register_main_window_class());
  HWND window = CreateWindowExA(0, MAIN_WINDOW_CLASS, "running", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                100, nullptr, nullptr, run_state.instance, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(SendMessageA(window, WM_INSTANCE_QUERY, 1, 2), (LRESULT)run_state.instance_key);
  EXPECT_EQ(run_program("\"" + same + "\""), 0);
  EXPECT_EQ(run_program("\"" + other + "\""), -1);
  DestroyWindow(window);
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "no quit posted";
  UnregisterClassA(MAIN_WINDOW_CLASS, run_state.instance);
  DeleteFileA(same.c_str());
  DeleteFileA(other.c_str());
}

TEST(RunSetup, WindowsVersionClass) {
  struct Case {
    const char* version;
    uint32_t os_kind;
    int is_nt;
  } cases[] = {{"win98", OS_WIN98, 0}, {"winxp", OS_WINXP, 1}, {"win7", OS_VISTA, 1}};
  std::string probe = temp_dir() + "orvex-version-probe.exe";
  ASSERT_TRUE(copy_file(build_path(ORVEX_BIN_DIR "/orvex-probe.exe"), probe));
  for (const Case& c : cases) {
    set_reported_version("orvex-version-probe.exe", c.version);
    int code = run_program("\"" + probe + "\" version");
    EXPECT_EQ((uint32_t)code & ~1u, c.os_kind) << c.version;
    EXPECT_EQ(code & 1, c.is_nt) << c.version;
  }
  set_reported_version("orvex-version-probe.exe", "");
  DeleteFileA(probe.c_str());
}

// The resume mode of a copy cut at the end of the package: a language
// number of the package ends with 0; one beyond its languages, or a file
// that still carries its data, ends with -1.
TEST(RunSetup, ResumeTakesOnlyTheLanguagesOfThePackage) {
  std::string demo = build_path(ORVEX_BIN_DIR "/demo/setup.exe");
  ASSERT_TRUE(load_package_file(demo));
  ASSERT_EQ(run_state.language_count, 2);
  std::string cut = read_bytes(demo).substr(0, run_state.data_start);
  release_package();
  release_run_state();
  TestFolder folder("resume-numbers");
  std::string copy = folder / "_inst1.exe";
  ASSERT_TRUE(write_bytes(copy, cut));
  struct Case {
    std::string file, switches;
    int exit_code;
  } cases[] = {{copy, "/B2", 0}, {copy, "/B3", -1}, {copy, "/B99", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(run_program("\"" + c.file + "\" " + c.switches), c.exit_code) << c.switches;
  // The whole setup file is no copy: the reader says its data is invalid.
  DriverRun run = drive({"start \"" + demo + "\" /B1", "answer ok", "wait-exit"});
  EXPECT_EQ(run.lines.empty() ? "" : run.lines.back(), "ok exit -1") << run.output;
}

// /S names the package file, and /B resumes from it: only a file on a disk
// is read. Devices (a serial port's read never returns), pipes and folders
// end the run at once with -1, before any window.
TEST(RunSetup, ThePackageFileIsAFileOnADisk) {
  std::string setup = "\"" + test_package_path(NO_PACKAGE_EXE) + "\"";
  HANDLE pipe = CreateNamedPipeA("\\\\.\\pipe\\orvex-package", PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE,
                                 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  const char* names[] = {"COM1",          "\\\\.\\COM1",
                         "NUL",           "nul.txt",
                         "C:\\dir\\CON",  "Z:\\dev\\ttyS0",
                         "Z:\\dev\\zero", "C:\\windows",
                         "C:\\windows\\", "\\\\.\\pipe\\orvex-package"};
  for (const char* name : names) {
    for (const char* resume : {"", "/B1 "}) {
      DWORD start = GetTickCount();
      EXPECT_EQ(run_program(setup + " " + resume + "/S\"" + name + "\"", 10000), -1)
          << resume << name;
      EXPECT_LT(GetTickCount() - start, 5000u) << resume << name << ": not at once";
    }
  }
  CloseHandle(pipe);
  // A package file on the disk is read as before: a stub without a package
  // of its own runs the one /S names.
  DriverRun run = drive({"start " + setup + " /S\"" + test_package_path(GOOD_EXE) + "\"",
                         "wait-page 10", "key escape", "wait-exit"});
  EXPECT_EQ(run.lines.empty() ? "" : run.lines.back(), "ok exit 0") << run.output;
}

// A page sequence the builder's verify calls damaged ends the run with -1
// after the invalid-data message, instead of an empty wizard and 0.
TEST(RunSetup, ADamagedPageSequenceEndsWithMinusOne) {
  for (int i : {0, 1}) {
    DriverRun run = drive({"start \"" + test_package_path(page_sequence_exe(i).c_str()) + "\"",
                           "answer ok", "wait-exit"});
    EXPECT_EQ(run.lines.empty() ? "" : run.lines.back(), "ok exit -1") << i << "\n" << run.output;
  }
}

// A 64-bit product on 32-bit Windows: its message, exit code -1, nothing
// installed.
TEST(RunSetup, A64BitProductIsRefusedOn32BitWindows) {
  const std::string folder = "C:\\Program Files\\Orvex Native";
  DriverRun run = drive({"start \"" + built("native-product/setup.exe") + "\"", "wait-box",
                         "answer ok", "wait-exit"});
  ASSERT_GE(run.lines.size(), 3u) << run.output;
  EXPECT_NE(run.lines[1].find("Orvex Native is a 64-bit application. It can be installed on 64-bit "
                              "Windows only."),
            std::string::npos)
      << run.lines[1];
  EXPECT_EQ(run.lines.back(), "ok exit -1");
  EXPECT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
}
