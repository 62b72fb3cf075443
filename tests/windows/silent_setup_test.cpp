// Silent runs (/Q, /P) of the engine on real files: every question answered
// as its default button answers it and logged, the failures of the command
// line with their exit codes, and the progress shown by /P.
#include <windows.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "driver_support.h"
#include "install_support.h"
#include "test_support.h"
#include "tests/packages/test_package_names.h"

using namespace test_packages;

namespace {

std::string engine() { return build_path(ORVEX_STUB_PATH); }

std::string test_dll(const char* name) {
  return build_path(ORVEX_TEST_DATA) + "\\" + name + ".dll";
}

struct Outcome {
  int code;
  std::string log;
};

// `program` reading `package`, with `switches`, logging to where\setup.log.
Outcome run_with(const std::string& program, const std::string& package,
                 const std::string& switches, const TestFolder& where) {
  std::string log = where / "setup.log";
  int code =
      run_program("\"" + program + "\" /S\"" + package + "\" " + switches + " /L\"" + log + "\"");
  return {code, read_bytes(log)};
}

bool has(const std::string& log, const std::string& line) {
  return log.find(line) != std::string::npos;
}

}  // namespace

// Each question a silent run meets, answered as its box's default button
// would be (damaged data and too little room excepted: refused, as nobody
// can look), with the exit code it leads to and the question in the log.
TEST(SilentSetup, EachQuestionTakesItsDefaultAnswer) {
  struct Case {
    const char* what;
    std::string package;
    std::string extra;
    std::function<void(const TestFolder& where, const std::string& folder)> prepare;
    int code;
    std::function<std::string(const std::string& folder)> logged;
    std::function<void(const std::string& folder)> check;
  } cases[] = {
      {"a newer file stays (No is the default)", test_package_path(INSTALL_VERSIONS_PKG), "",
       [](const TestFolder&, const std::string& folder) {
         CreateDirectoryA(folder.c_str(), nullptr);
         ASSERT_TRUE(copy_file(test_dll("version-2.0.0.0"), folder + "\\newer.dll"));
       },
       0,
       [](const std::string& folder) {
         return "question: " + folder + "\\newer.dll is newer than the file to install. " +
                "Replace it? -> no\r\n";
       },
       [](const std::string& folder) {
         EXPECT_EQ(read_bytes(folder + "\\newer.dll"), read_bytes(test_dll("version-2.0.0.0")));
       }},
      {"a write-protected file is replaced (Yes)", test_package_path(INSTALL_BASIC_PKG), "",
       [](const TestFolder&, const std::string& folder) {
         CreateDirectoryA(folder.c_str(), nullptr);
         ASSERT_TRUE(write_bytes(folder + "\\readme.txt", "old"));
         SetFileAttributesA((folder + "\\readme.txt").c_str(), FILE_ATTRIBUTE_READONLY);
       },
       0, [](const std::string&) { return std::string("question: message 7 -> yes\r\n"); },
       [](const std::string& folder) {
         EXPECT_EQ(read_bytes(folder + "\\readme.txt").size(), 5000u);
       }},
      {"a missing folder is made (Yes)", test_package_path(INSTALL_BASIC_PKG), "", nullptr, 0,
       [](const std::string&) { return std::string("question: message 6 -> yes\r\n"); },
       [](const std::string& folder) { EXPECT_TRUE(exists(folder + "\\license")); }},
      {"damaged data is refused", test_package_path(INSTALL_SHORT_PKG), "", nullptr, 21,
       [](const std::string& folder) {
         return "question: " + folder + "\\short.bin is damaged. Install it anyway? -> no\r\n";
       },
       [](const std::string& folder) { EXPECT_FALSE(exists(folder + "\\after.txt")); }},
      {"damaged data is taken with /R", test_package_path(INSTALL_SHORT_PKG), "/R", nullptr, 0,
       [](const std::string& folder) { return " file " + folder + "\\short.bin: installed\r\n"; },
       [](const std::string& folder) { EXPECT_TRUE(exists(folder + "\\after.txt")); }},
      {"too little room stops before anything is written", test_package_path(INSTALL_LARGE_PKG), "",
       nullptr, 11,
       [](const std::string&) { return std::string("question: message 11 -> no\r\n"); },
       [](const std::string& folder) { EXPECT_FALSE(exists(folder + "\\large.bin")); }},
      {"a missing volume fails", "", "",
       [](const TestFolder& where, const std::string&) {
         ASSERT_TRUE(copy_file(test_package_path(INSTALL_VOLUMES_PKG), where / "volumes.pkg"));
         ASSERT_TRUE(copy_file(test_package_path(INSTALL_VOLUMES_D01), where / "volumes.D01"));
       },
       18, [](const std::string&) { return std::string(" result 18: "); },
       [](const std::string& folder) { EXPECT_FALSE(exists(folder + "\\four.bin")); }},
      {"a temporary copy does not ask for the missing volume", "", "/DEL",
       [](const TestFolder& where, const std::string&) {
         ASSERT_TRUE(copy_file(test_package_path(INSTALL_VOLUMES_PKG), where / "volumes.pkg"));
         ASSERT_TRUE(copy_file(test_package_path(INSTALL_VOLUMES_D01), where / "volumes.D01"));
       },
       18,
       [](const std::string&) {
         return std::string(" disk 3 missing: no prompt in a silent run\r\n");
       },
       [](const std::string& folder) { EXPECT_FALSE(exists(folder + "\\four.bin")); }},
  };
  // The copy that /DEL makes a temporary copy goes at the next restart.
  PendingRenamesGuard restart_requests;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder where("silent-question");
    bool full_disk = c.code == 11;
    if (full_disk && GetDriveTypeA("T:\\") == DRIVE_NO_ROOT_DIR) continue;  // no tmpfs lent
    std::string folder = full_disk ? "T:\\orvex-silent" : where / "installed";
    if (full_disk) remove_tree(folder);
    if (c.prepare) c.prepare(where, folder);
    if (::testing::Test::HasFatalFailure()) return;
    std::string package = c.package.empty() ? where / "volumes.pkg" : c.package;
    std::string program = engine();
    if (c.extra == "/DEL") {
      program = where / "engine.exe";
      ASSERT_TRUE(copy_file(engine(), program));
    }
    Outcome out = run_with(program, package, "/Q /T\"" + folder + "\" " + c.extra, where);
    EXPECT_EQ(out.code, c.code) << out.log;
    EXPECT_TRUE(has(out.log, c.logged(folder))) << c.logged(folder) << "\n" << out.log;
    EXPECT_TRUE(has(out.log, " exit code " + std::to_string(c.code) + "\r\n")) << out.log;
    c.check(folder);
    if (full_disk) remove_tree(folder);
  }
}

// What a silent run cannot start with ends it with its code before anything
// is installed: a folder that is empty, invalid or too long (5), a language
// the package does not have (-1), a log that cannot be opened (-3, and no
// log).
TEST(SilentSetup, WhatTheCommandLineAsksInVainEndsWithItsCode) {
  const std::string two_languages = test_package_path(PROBE_TWO_LANGUAGES_PKG);
  const std::string basic = test_package_path(INSTALL_BASIC_PKG);
  TestFolder where("silent-refused");
  struct Case {
    std::string package, switches;
    int code;
    const char* logged;  // null: no log
  } cases[] = {
      {basic, "/Q /T \"\"", 5, " result 5: "},
      {basic, "/Q /T \"" + where.path() + "\\bad<name\"", 5, " result 5: "},
      {basic, "/Q /T C:\\" + std::string(300, 'f'), 5, " result 5: "},
      {two_languages, "/Q /I3", -1, " no language 3 in the package\r\n"},
      {two_languages, "/Q /I0", -1, " /I without a language number\r\n"},
      {basic, "/P /L \"" + where.path() + "\\no such folder\\setup.log\"", -3, nullptr},
      {basic, "/Q /L NUL", -3, nullptr},
      {basic, "/Q /L \"" + where.path() + "\"", -3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches);
    std::string log = where / "setup.log";
    DeleteFileA(log.c_str());
    std::string switches = c.switches;
    if (c.logged) switches += " /L\"" + log + "\"";
    if (c.code != 5) switches += " /T\"" + where.path() + "\\installed\"";
    int code = run_program("\"" + engine() + "\" /S\"" + c.package + "\" " + switches);
    EXPECT_EQ(code, c.code);
    std::string text = read_bytes(log);
    if (c.logged) EXPECT_TRUE(has(text, c.logged)) << text;
    if (c.logged) EXPECT_TRUE(has(text, " exit code " + std::to_string(c.code) + "\r\n")) << text;
    if (!c.logged) EXPECT_EQ(text, "<missing>");
    EXPECT_FALSE(exists(where / "installed")) << "nothing installed";
  }
}

// /P shows the installation page with no button (English), or a small
// window of its own where the sequence shows none (German, chosen by /I),
// and ends by itself once its first-stage program (the probe, which the
// test lets go) has ended.
TEST(SilentSetup, ProgressIsShownAndTheRunEndsByItself) {
  const std::string release = "C:\\orvex-silent-release.txt";
  CreateDirectoryA(built("gallery").c_str(), nullptr);
  const std::string shot = built("gallery/silent-progress-window.png");  // for the README
  struct Case {
    const char* language;
    std::vector<std::string> look;  // driver commands while the program waits
    std::vector<std::string> seen;  // the beginnings of their lines
    const char* logged;
  } cases[] = {
      {"",
       {"wait-page 5", "state bar:2", "state page:1009"},
       {"ok page 5", "ok state bar:2 enabled=1 visible=0",
        "ok state page:1009 enabled=1 visible=1"},
       " language 1 of 2: Orvex Silent\r\n"},
      {"/I2",
       {"wait-window OrvexClass", "shot window OrvexClass " + shot, "page"},
       {"ok window OrvexClass \"Orvex Leise Setup\"", "ok shot ", "error page: no page shown"},
       " language 2 of 2: Orvex Leise\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    DeleteFileA(release.c_str());
    TestFolder where("silent-progress");
    std::string folder = where / "installed", log = where / "setup.log";
    std::string command = "\"" + built("silent-progress/setup.exe") + "\" /P /T\"" + folder +
                          "\" /L\"" + log + "\" " + c.language;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &si, &pi));
    std::vector<std::string> commands = {"attach " + std::to_string(pi.dwProcessId)};
    commands.insert(commands.end(), c.look.begin(), c.look.end());
    DriverRun run = drive(commands);
    ASSERT_EQ(run.lines.size(), commands.size()) << run.output;
    for (size_t i = 0; i < c.seen.size(); ++i)
      EXPECT_EQ(run.lines[i + 1].rfind(c.seen[i], 0), 0u) << c.seen[i] << "\n" << run.output;
    ASSERT_TRUE(write_bytes(release, "go"));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(code, 0u);
    std::string text = read_bytes(log);
    EXPECT_TRUE(has(text, c.logged)) << text;
    EXPECT_TRUE(has(text, "\\bin\\probe.exe record " + folder + " silent --until " + release +
                              ": exit code 0\r\n"))
        << text;
    EXPECT_EQ(matching(folder, "*.rec").size(), 1u) << "the program ran";
  }
  DeleteFileA(release.c_str());
}
