// Setups that hand their run to a copy in the temporary folder, run whole
// in a private prefix (scripts/private-prefix.sh): one started from the
// CD-ROM drive D:, and one that needs a restart, where the restart is
// Wine's own (pending file operations, then RunOnce).
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/run_state.h"
#include "driver_support.h"
#include "install_support.h"
#include "package/package_reader.h"
#include "test_support.h"

namespace {

std::string last_line(const DriverRun& run) { return run.lines.empty() ? "" : run.lines.back(); }

bool is_pending_deletion(const std::string& path) {
  std::vector<PendingRename> pending = pending_renames();
  return std::any_of(pending.begin(), pending.end(), [&](const PendingRename& p) {
    return p.source == nt_path(path) && p.target.empty();
  });
}

uint32_t data_start_of(const std::string& setup) {
  uint32_t start = load_package_file(setup) ? run_state.data_start : 0;
  release_package();
  return start;
}

// Waits up to half a minute for a file to appear.
bool wait_for_file(const std::string& path) {
  for (int i = 0; i < 300 && !exists(path); ++i) Sleep(100);
  return exists(path);
}

// The quoted program at the start of a command line.
std::string quoted_program(const std::string& command) {
  size_t end = command.find('"', 1);
  return command.size() > 1 && command[0] == '"' && end != std::string::npos
             ? command.substr(1, end - 1)
             : "";
}

// The setup's copy lies in a new folder of its own in the temporary folder
// (every process is elevated under Wine).
void expect_own_folder(const std::string& copy, const TestFolder& temp) {
  EXPECT_EQ(copy.rfind(temp / "~ox", 0), 0u) << copy;
  EXPECT_EQ(copy.size(), temp.path().size() + 1 + 3 + 16 + 11) << copy;
  EXPECT_EQ(copy.substr(copy.size() - 11), "\\_inst1.exe") << copy;
}

std::string folder_of(const std::string& path) { return path.substr(0, path.rfind('\\')); }

// Wine's restart of the prefix: the pending file operations, then the
// RunOnce commands, each awaited. (The restart a setup asks for starts the
// same; the UI driver ends it with the setup it started.)
void restart_prefix() { EXPECT_EQ(run_program("wineboot.exe -r"), 0); }

}  // namespace

// From the CD-ROM the first process makes the copy (in a folder of its
// own, elevated), starts it with the setup file as its source and ends
// with 0 at once; the copy shows the wizard, and goes with its folder at
// the next restart. With /H the setup runs from the CD itself.
TEST(FromCdRom, TheCopyInTheTemporaryFolderContinuesTheRun) {
  // The mount manager answers for D: once the prefix's services are up,
  // which on a busy machine may be a while after the prefix started.
  UINT type = GetDriveTypeA("D:\\");
  for (int i = 0; i < 300 && type != DRIVE_CDROM; ++i, type = GetDriveTypeA("D:\\")) Sleep(100);
  ASSERT_EQ(type, (UINT)DRIVE_CDROM) << "the prefix maps no CD-ROM drive D:";
  const std::string setup = "D:\\setup.exe";
  ASSERT_TRUE(copy_file(built("short-wizard/setup.exe"), setup));
  TestFolder temp("cd-temp");
  TempFolderOverride use_temp(temp.path() + "\\");

  EXPECT_EQ(run_program("\"" + setup + "\""), 0);
  std::string line;
  for (int i = 0; i < 100 && line.empty(); ++i) {
    run_capture("\"" + probe_path() + "\" command-line _inst1.exe", &line);
    if (line.empty()) Sleep(100);
  }
  const std::string copy = quoted_program(line);
  expect_own_folder(copy, temp);
  EXPECT_EQ(line, "\"" + copy + "\" /S\"" + setup + "\" /DEL\r\n");
  DriverRun run = drive({"wait-wizard", "wait-page 0", "click bar:2", "answer yes", "answer ok",
                         "wait-page 10", "click bar:2", "wait-exit"});
  EXPECT_EQ(last_line(run), "ok exit 0") << run.output;
  EXPECT_EQ(read_bytes(copy).size(), data_start_of(setup)) << "the engine and the chunks only";
  EXPECT_TRUE(is_pending_deletion(copy));
  EXPECT_TRUE(is_pending_deletion(folder_of(copy)));

  run = drive({"start \"" + setup + "\" /H", "wait-page 0", "click bar:2", "answer yes",
               "answer ok", "wait-page 10", "click bar:2", "wait-exit"});
  EXPECT_EQ(last_line(run), "ok exit 0") << run.output;
  EXPECT_EQ(matching(temp.path(), "~ox*").size(), 1u) << "/H makes no copy";

  restart_prefix();
  EXPECT_FALSE(exists(copy)) << "the copy goes at the restart";
  EXPECT_FALSE(exists(folder_of(copy))) << "and its folder";
  DeleteFileA(setup.c_str());
}

// Silently from the CD-ROM: the copy gets the silent switches, the folder,
// the language and the log, and installs into the folder with no question;
// both processes write to the one log, the first ending with 0 at once.
TEST(FromCdRom, ASilentRunGoesOnSilentlyInTheCopy) {
  UINT type = GetDriveTypeA("D:\\");
  for (int i = 0; i < 300 && type != DRIVE_CDROM; ++i, type = GetDriveTypeA("D:\\")) Sleep(100);
  ASSERT_EQ(type, (UINT)DRIVE_CDROM) << "the prefix maps no CD-ROM drive D:";
  const std::string setup = "D:\\setup.exe";
  ASSERT_TRUE(copy_file(built("short-wizard/setup.exe"), setup));
  TestFolder temp("cd-silent-temp");
  TempFolderOverride use_temp(temp.path() + "\\");
  const std::string folder = "C:\\orvex-cd-silent", log = "C:\\orvex-cd-silent.log";
  remove_tree(folder);
  DeleteFileA(log.c_str());

  EXPECT_EQ(run_program("\"" + setup + "\" /Q /T \"" + folder + "\" /I1 /L " + log), 0);
  std::string text;
  for (int i = 0; i < 300; ++i, Sleep(100)) {
    text = read_bytes(log);
    size_t first = text.find(" exit code 0\r\n");
    if (first != std::string::npos && text.find(" exit code 0\r\n", first + 1) != std::string::npos)
      break;
  }
  EXPECT_NE(text.find(" continued by the copy " + temp.path() + "\\~ox"), std::string::npos)
      << text;
  EXPECT_NE(text.find(" command line: /S\"" + setup + "\" /DEL /Q /T\"" + folder + "\" /I1 /L\"" +
                      log + "\"\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(" file " + folder + "\\bin\\demo.exe: installed\r\n"), std::string::npos)
      << text;
  EXPECT_EQ(read_bytes(folder + "\\bin\\demo.exe"),
            read_bytes(built("short-wizard/payload/bin/demo.exe")));
  EXPECT_EQ(run_program("\"" + folder + "\\Uninstall.exe\" /Q"), 0);
  wait_for_uninstaller_copies();
  EXPECT_FALSE(exists(folder));
  DeleteFileA(log.c_str());
  DeleteFileA(setup.c_str());
}

// The user chooses the restart: before it the setup registers a copy under
// RunOnce (/B with the language number, /DEL, and /N for the launch option
// that /N turned off) and leaves its stage-3 program; Wine's restart starts
// the copy, which starts that program without showing a window, and is
// itself gone at the restart after that.
TEST(AfterRestart, TheCopyRunsTheProgramsLeftForIt) {
  const std::string marker = "C:\\orvex-resumed.txt";
  DeleteFileA(marker.c_str());
  TestFolder temp("resume-temp");
  TempFolderOverride use_temp(temp.path() + "\\");
  const std::string setup = built("resume-wizard/setup.exe");

  DriverRun run = drive({"start \"" + setup + "\" /N", "wait-page 0", "click bar:1", "wait-box",
                         "answer yes",  // the installation page makes the folder
                         "wait-page 6", "state page:1015", "click bar:1", "wait-page 10",
                         "click bar:2", "wait-box", "answer ok", "wait-exit"});
  EXPECT_NE(run.output.find("ok state page:1015 enabled=1 visible=0 checked=0"), std::string::npos)
      << run.output;
  ASSERT_EQ(last_line(run), "ok exit -2") << run.output;
  EXPECT_FALSE(exists(marker)) << "the program waits for the restart";
  const std::string copy = quoted_program(run_once_value("OXLaunch000"));
  expect_own_folder(copy, temp);
  EXPECT_EQ(run_once_value("OXLaunch000"), "\"" + copy + "\" /B1 /DEL /N");

  restart_prefix();
  ASSERT_TRUE(wait_for_file(marker)) << run.output;
  std::string report = read_bytes(marker);
  EXPECT_EQ(report, "\"" + copy + "\" /B1 /DEL /N\n0\n") << "command line, then windows shown";
  EXPECT_EQ(run_once_value("OXLaunch000"), "<missing>") << "RunOnce runs a command once";
  EXPECT_EQ(read_bytes(copy).size(), data_start_of(setup));
  EXPECT_TRUE(is_pending_deletion(copy));

  restart_prefix();
  EXPECT_FALSE(exists(copy)) << "the copy goes at the restart after its run";
  EXPECT_FALSE(exists(folder_of(copy)));
  DeleteFileA(marker.c_str());
  remove_tree("C:\\Program Files\\Orvex Resume");
}
