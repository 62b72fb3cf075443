// The demo setup's wizard, driven as a user would: every page of the walk,
// the installed tree compared with the payload, and the ways out (Cancel,
// a folder that cannot be made). Each page kind is photographed into the
// build tree's gallery.
#include <windows.h>
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <string.h>

#include <string>
#include <vector>

#include "base/result_codes.h"
#include "chain_support.h"
#include "driver_support.h"
#include "install_support.h"
#include "orvex/format.h"
#include "orvex/uninstall_format.h"
#include "registry_support.h"
#include "test_support.h"

namespace {

std::string demo_setup() { return built("demo/setup.exe"); }
std::string start_demo() { return "start \"" + demo_setup() + "\""; }

std::string gallery(const char* name) {
  CreateDirectoryA(built("gallery").c_str(), nullptr);
  return built(std::string("gallery/") + name + ".png");
}

std::string last_line(const DriverRun& run) { return run.lines.empty() ? "" : run.lines.back(); }

bool has_line(const DriverRun& run, const std::string& line) {
  for (const std::string& l : run.lines)
    if (l == line) return true;
  return false;
}

}  // namespace

// Welcome to closing page: Back is off on the first page, the licence must
// be accepted again after Back, the folder is made on Yes, and the tree
// installed is the payload byte for byte.
TEST(Wizard, TheDemoInstallsPageByPage) {
  DemoSystemChanges changes;
  TestFolder out("wizard-demo");
  std::string folder = out / "Orvex Demo";
  DriverRun run = drive({start_demo(),
                         "wait-page 0",
                         "wait-state bar:1045 disabled",
                         "shot wizard " + gallery("en-0-welcome"),
                         "click bar:1",
                         "wait-page 1",
                         "wait-text page:1000 Orvex Demo",
                         "shot wizard " + gallery("en-1-information"),
                         "click bar:1",
                         "wait-page 2",
                         "wait-state bar:1 disabled",
                         "click page:1002",
                         "wait-state bar:1 enabled",
                         "shot wizard " + gallery("en-2-licence"),
                         "click bar:1045",
                         "wait-page 1",
                         "click bar:1",
                         "wait-page 2",
                         "wait-state bar:1 disabled",
                         "click page:1002",
                         "click bar:1",
                         "wait-page 3",
                         "shot wizard " + gallery("en-3-directory"),
                         "type page:1004 " + folder,
                         "click bar:1",
                         "wait-box",
                         "answer yes",
                         "wait-page 4",
                         "wait-text page:1001 " + folder,
                         "shot wizard " + gallery("en-4-confirmation"),
                         "click bar:1",
                         "wait-page 6",
                         "wait-state page:1015 visible",
                         "shot wizard " + gallery("en-6-finish"),
                         "uncheck page:1015",
                         "click bar:1",
                         "wait-page 10",
                         "shot wizard " + gallery("en-10-closing"),
                         "key enter",
                         "wait-exit"});
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(last_line(run), "ok exit 0");
  std::vector<std::string> files = tree_below(folder, false);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files,
            (std::vector<std::string>{"Uninstall.exe", "bin\\orvex-demo-component.dll",
                                      "bin\\orvex-demo.exe", "docs\\manual.txt", "readme.txt"}));
  // The uninstaller carries the uninstall data; the shortcuts are made.
  std::string uninstaller = read_bytes(folder + "\\Uninstall.exe");
  std::string image = read_bytes(built("orvex-uninstall.exe"));
  EXPECT_EQ(uninstaller.substr(0, image.size()), image);
  EXPECT_EQ(read_chain(uninstaller, image.size()).back().flags, orvex::UNINSTALL_DATA_COMPLETE);
  EXPECT_EQ(read_link(shell_folder(CSIDL_PROGRAMS) + "\\Orvex Demo\\Orvex Demo.lnk").target,
            folder + "\\bin\\orvex-demo.exe");
  files.erase(files.begin());
  for (const std::string& f : files) {
    std::string source = f;
    for (char& c : source) c = c == '\\' ? '/' : c;
    EXPECT_EQ(read_bytes(folder + "\\" + f), read_bytes(built("demo/payload/" + source))) << f;
  }
}

// The German demo, photographed page by page for the gallery.
TEST(Wizard, TheGermanDemoShowsItsPages) {
  DemoSystemChanges changes;
  TestFolder out("wizard-demo-de");
  DriverRun run = drive({"start \"" + built("demo/setup-de.exe") + "\"",
                         "wait-page 0",
                         "shot wizard " + gallery("de-0-welcome"),
                         "click bar:1",
                         "wait-page 1",
                         "shot wizard " + gallery("de-1-information"),
                         "click bar:1",
                         "wait-page 2",
                         "click page:1002",
                         "shot wizard " + gallery("de-2-licence"),
                         "click bar:1",
                         "wait-page 3",
                         "shot wizard " + gallery("de-3-directory"),
                         "type page:1004 " + out / "Orvex Demo",
                         "click bar:1",
                         "wait-box",
                         "answer yes",
                         "wait-page 4",
                         "shot wizard " + gallery("de-4-confirmation"),
                         "click bar:1",
                         "wait-page 6",
                         "shot wizard " + gallery("de-6-finish"),
                         "uncheck page:1015",
                         "click bar:1",
                         "wait-page 10",
                         "shot wizard " + gallery("de-10-closing"),
                         "click bar:2",
                         "wait-exit"});
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_TRUE(exists(out / "Orvex Demo\\docs\\handbuch.txt"));
}

TEST(Wizard, CancelAsksAndEndsOnTheClosingPage) {
  DriverRun run =
      drive({start_demo(), "wait-page 0", "click bar:2", "wait-box", "answer no", "wait-page 0",
             "click bar:1", "wait-page 1", "key escape", "wait-box", "answer yes", "wait-box",
             "answer ok", "wait-page 10", "wait-state bar:1 hidden", "click bar:2", "wait-exit"});
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(last_line(run), "ok exit 0") << "a cancelled run has no failure to report";
}

// The directory page keeps a folder that cannot be made, and says so.
TEST(Wizard, AFolderThatCannotBeMadeKeepsThePage) {
  TestFolder out("wizard-bad-folder");
  ASSERT_TRUE(write_bytes(out / "a-file", "x"));
  DriverRun run = drive({start_demo(),      "wait-page 0",
                         "click bar:1",     "wait-page 1",
                         "click bar:1",     "wait-page 2",
                         "click page:1002", "click bar:1",
                         "wait-page 3",     "type page:1004 " + out / "a-file\\below",
                         "click bar:1",     "wait-box",
                         "answer yes",      "wait-box",
                         "answer ok",       "wait-page 3",
                         "click bar:2",     "wait-box",
                         "answer yes",      "wait-box",
                         "answer ok",       "wait-page 10",
                         "click bar:2",     "wait-exit"});
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_FALSE(exists(out / "a-file\\below"));
}

// A file where the installation needs a folder: the finish page reports the
// failure with the file named, offers nothing to start, and the run's exit
// code is the result code.
TEST(Wizard, AFailedInstallationIsReportedOnTheFinishPage) {
  TestFolder out("wizard-failure");
  ASSERT_TRUE(write_bytes(out / "bin", "a file, not a folder"));
  DriverRun run = drive({start_demo(),
                         "wait-page 0",
                         "click bar:1",
                         "wait-page 1",
                         "click bar:1",
                         "wait-page 2",
                         "click page:1002",
                         "click bar:1",
                         "wait-page 3",
                         "type page:1004 " + out.path(),
                         "click bar:1",
                         "wait-page 4",
                         "click bar:1",
                         "wait-page 6",
                         "wait-text page:1000 could not be installed",
                         "text page:1000",
                         "state page:1015",
                         "shot wizard " + gallery("en-6-finish-failure"),
                         "click bar:1",
                         "wait-page 10",
                         "click bar:2",
                         "wait-exit"});
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("cannot be created"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("orvex-demo.$$A"), std::string::npos) << "the file is named";
  EXPECT_NE(run.output.find("ok state page:1015 enabled=1 visible=0"), std::string::npos)
      << "no launch option after a failure: " << run.output;
  EXPECT_EQ(last_line(run), "ok exit " + std::to_string(RESULT_CANNOT_CREATE));
  EXPECT_EQ(read_bytes(out / "bin"), "a file, not a folder") << "nothing already there is touched";
}

// Next on the confirmation page of a sequence without an installation page
// installs at once and shows the finish page.
TEST(Wizard, WithoutAnInstallationPageNextInstalls) {
  TestFolder out("wizard-short");
  DriverRun run = drive({"start \"" + built("short-wizard/setup.exe") + "\"", "wait-page 0",
                         "click bar:1", "wait-page 3", "type page:1004 " + out.path(),
                         "click bar:1", "wait-page 4", "click bar:1", "wait-page 6", "click bar:1",
                         "wait-page 10", "click bar:2", "wait-exit"});
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(last_line(run), "ok exit 0");
  EXPECT_EQ(run.output.find("ok page 5"), std::string::npos);
  EXPECT_EQ(read_bytes(out / "bin\\demo.exe"),
            read_bytes(built("short-wizard/payload/bin/demo.exe")));
}

// A damaged stream: the finish page names the file, the reason and the
// decoder's detail code; the exit code is 31.
TEST(Wizard, DamagedDataIsReportedWithItsDetailCode) {
  TestFolder out("wizard-damaged");
  std::string setup = out / "damaged-setup.exe";
  ASSERT_TRUE(copy_file(demo_setup(), setup));
  std::string bytes = read_bytes(setup);
  // The data area runs to the end of the file behind the end chunk, whose
  // size field gives its length; after the uninstaller's data comes the
  // solid block, the font first.
  size_t data = 0;
  for (size_t p = bytes.size() - 12; p > 0 && !data; --p) {
    uint16_t type;
    uint32_t size;
    memcpy(&type, &bytes[p], 2);
    memcpy(&size, &bytes[p + 4], 4);
    if (type == orvex::CHUNK_END && size == bytes.size() - p - 12) data = p + 12;
  }
  ASSERT_NE(data, 0u);
  for (size_t i = data + 600; i < data + 630; ++i) bytes[i] ^= (char)0xA5;
  ASSERT_TRUE(write_bytes(setup, bytes));
  std::string folder = out / "Orvex Demo";
  DriverRun run = drive({"start \"" + setup + "\"",
                         "wait-page 0",
                         "click bar:1",
                         "wait-page 1",
                         "click bar:1",
                         "wait-page 2",
                         "click page:1002",
                         "click bar:1",
                         "wait-page 3",
                         "type page:1004 " + folder,
                         "click bar:1",
                         "wait-box",
                         "answer yes",
                         "wait-page 4",
                         "click bar:1",
                         "wait-page 6",
                         "text page:1000",
                         "click bar:1",
                         "wait-page 10",
                         "click bar:2",
                         "wait-exit"});
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("DejaVuSansMono.ttf: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("(error 5101)"), std::string::npos) << run.output;
  EXPECT_EQ(last_line(run), "ok exit " + std::to_string(RESULT_INVALID_DATA));
  EXPECT_TRUE(tree_below(folder, false).empty() || !exists(folder + "\\bin\\orvex-demo.exe"))
      << "the damaged file is not left in place";
}

namespace {

uint32_t u32_at(const std::string& b, size_t at) {
  return (uint8_t)b[at] | (uint8_t)b[at + 1] << 8 | (uint8_t)b[at + 2] << 16 |
         (uint32_t)(uint8_t)b[at + 3] << 24;
}

// The setup with a single-page chunk put in front of its end chunk: the
// data area's offsets count from its own start, so nothing else moves.
std::string single_page_setup(const std::string& setup, uint16_t page) {
  std::string b = read_bytes(setup);
  const char magic[] = {'w', 'w', 'g', 'T', ')', 'H'};
  size_t at = b.find(std::string(magic, 6), 1020);
  if (at == std::string::npos) return "";
  size_t chunk = at + 6;
  while (chunk + 8 <= b.size() && !((uint8_t)b[chunk] == 0x7F && (uint8_t)b[chunk + 1] == 0x7F))
    chunk += 8 + u32_at(b, chunk + 4);
  const char inserted[] = {0x3B, 0x14, 0, 0, 4, 0, 0, 0, (char)page, (char)(page >> 8), 0, 0};
  b.insert(chunk, inserted, sizeof inserted);
  return b;
}

}  // namespace

// A package that shows one page: only that page, and Cancel ends the run
// without asking.
TEST(Wizard, SinglePageModeShowsOnePageAndCancelsWithoutAsking) {
  TestFolder out("wizard-single");
  std::string setup = out / "single.exe";
  std::string bytes = single_page_setup(demo_setup(), 0);
  ASSERT_FALSE(bytes.empty());
  ASSERT_TRUE(write_bytes(setup, bytes));
  DriverRun run = drive({"start \"" + setup + "\"", "wait-page 0", "click bar:2", "wait-exit"});
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(last_line(run), "ok exit 0");
  EXPECT_EQ(run.output.find("ok box"), std::string::npos);
}

// A package that asks for a restart: no launch option on the finish page,
// the restart question after the wizard, and -2 as the exit code whatever
// the answer (Cancel here: the test must not restart the prefix).
TEST(Wizard, ARunThatNeedsARestartAsksAfterTheWizard) {
  DriverRun run =
      drive({"start \"" + built("restart-wizard/setup.exe") + "\"", "wait-page 0", "click bar:1",
             "wait-box", "answer yes",  // the installation page makes the folder
             "wait-page 6", "state page:1015", "click bar:1", "wait-page 10", "click bar:2",
             "wait-box", "answer cancel", "wait-exit"});
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("ok state page:1015 enabled=1 visible=0"), std::string::npos)
      << run.output;
  EXPECT_EQ(last_line(run), "ok exit -2");
  remove_tree("C:\\Program Files\\Orvex Restart");
}

// Without an editable folder the field is read-only and browsing is off,
// yet Next still checks and makes the preset folder. A finish page without
// its second text moves its third text up beside the launch option.
TEST(Wizard, AFixedFolderAndAShortFinishPage) {
  DriverRun run =
      drive({"start \"" + built("fixed-folder-wizard/setup.exe") + "\"", "wait-page 0",
             "click bar:1", "wait-page 3", "wait-state page:1005 disabled", "text page:1004",
             "click bar:1", "wait-box", "answer yes", "wait-page 6", "wait-state page:1015 visible",
             "text page:1001", "text page:1002", "uncheck page:1015", "click bar:1", "wait-page 10",
             "click bar:2", "wait-exit"});
  remove_tree("C:\\Program Files\\Orvex Fixed");
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_TRUE(has_line(run, "ok text page:1004 C:\\\\Program Files\\\\Orvex Fixed")) << run.output;
  EXPECT_TRUE(has_line(run, "ok text page:1001 Click Next to close this wizard.")) << run.output;
  EXPECT_TRUE(has_line(run, "ok text page:1002 ")) << "the second text is cleared: " << run.output;
  EXPECT_EQ(last_line(run), "ok exit 0");
}

// A sequence of the installation page alone: the installation goes on to
// the closing page by itself, and closing it leaves the completed
// installation complete, with nothing asked.
TEST(Wizard, AnInstallationPageAloneGoesOnToTheClosingPage) {
  const std::string folder = "C:\\Program Files\\Orvex Installation Only";
  const std::string entry = std::string(orvex::UNINSTALL_KEY) + "Orvex Installation Only";
  remove_tree(folder);
  delete_key_tree(HKEY_CURRENT_USER, entry);
  DriverRun run = drive({"start \"" + built("installation-only/setup.exe") + "\"", "wait-box",
                         "answer yes",  // the installation page makes the folder
                         "wait-page 10", "click bar:2", "wait-exit"});
  std::string demo = read_bytes(folder + "\\bin\\demo.exe");
  std::string uninstall = read_text(HKEY_CURRENT_USER, entry, "UninstallString");
  remove_tree(folder);
  delete_key_tree(HKEY_CURRENT_USER, entry);
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(last_line(run), "ok exit 0");
  EXPECT_EQ(demo, read_bytes(built("installation-only/payload/bin/demo.exe")));
  EXPECT_NE(uninstall.find(folder + "\\Uninstall.exe"), std::string::npos) << uninstall;
}
