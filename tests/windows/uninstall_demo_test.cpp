// End to end: the demo installed through its wizard, then removed by the
// "UninstallString" it entered, as Windows runs it; drive C and the
// registry afterwards are as they were before the installation. One removal
// is answered as a user would, its windows photographed into the gallery.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/run_state.h"
#include "chain_support.h"
#include "driver_support.h"
#include "install_support.h"
#include "orvex/uninstall_format.h"
#include "package/package_reader.h"
#include "prefix_snapshot.h"
#include "registry_support.h"
#include "test_support.h"

namespace {

// Installs the demo (or its signed build) through its wizard into its
// default folder.
void install_demo(const std::string& setup = built("demo/setup.exe")) {
  DriverRun run = drive({"start \"" + setup + "\"",
                         "wait-page 0",
                         "click bar:1",
                         "wait-page 1",
                         "click bar:1",
                         "wait-page 2",
                         "click page:1002",
                         "click bar:1",
                         "wait-page 3",
                         "click bar:1",
                         "wait-box",
                         "answer yes",
                         "wait-page 4",
                         "click bar:1",
                         "wait-page 6",
                         "uncheck page:1015",
                         "click bar:1",
                         "wait-page 10",
                         "key enter",
                         "wait-exit"});
  ASSERT_EQ(run.code, 0) << run.output;
}

std::string gallery(const char* name) {
  CreateDirectoryA(built("gallery").c_str(), nullptr);
  return built(std::string("gallery/") + name + ".png");
}

enum class Asked { quietly, by_the_user };

// Runs the uninstall command the demo entered, as Windows would: quietly
// with /Q, or answered through the driver, the question, the list of what
// went (behind the closing message, which the list's window owns) and the
// closing message photographed into the gallery.
void remove_demo(Asked asked) {
  // The temporary copy's own deletion waits for the restart; the guard
  // puts the requests back before the registry is compared.
  PendingRenamesGuard restart_requests;
  // The demo registers for the user who installs it, quoted: a program
  // planted at the first words of its path does not run.
  std::string command = read_text(
      HKEY_CURRENT_USER, std::string(orvex::UNINSTALL_KEY) + "Orvex Demo", "UninstallString");
  ASSERT_EQ(command, "\"C:\\Program Files\\Orvex Demo\\Uninstall.exe\"");
  const std::string planted = "C:\\Program Files\\Orvex.exe", marker = "C:\\orvex-planted.txt";
  ASSERT_TRUE(copy_file(build_path(ORVEX_TEST_DATA) + "\\planted-program.exe", planted));
  DeleteFileA(marker.c_str());
  // The command as the list of programs starts it: no program name apart.
  if (asked == Asked::quietly) {
    EXPECT_EQ(run_program(command + " /Q"), 0);
  } else {
    DriverRun run =
        drive({"start " + command, "wait-box", "shot box " + gallery("uninstall-en-0-question"),
               "answer yes", "wait-box",
               "shot window OrvexUninstall " + gallery("uninstall-en-1-progress"),
               "shot box " + gallery("uninstall-en-2-closing"), "answer ok", "wait-exit"});
    EXPECT_EQ(run.code, 0) << run.output;
    ASSERT_EQ(run.lines.size(), 9u) << run.output;
    const std::string box = "ok box \"Orvex Demo Uninstall\" ";
    EXPECT_EQ(run.lines[1].rfind(box + "yes,no Do you want to remove Orvex Demo", 0), 0u)
        << run.lines[1];
    EXPECT_EQ(run.lines[4].rfind(box + "ok Orvex Demo has been removed", 0), 0u) << run.lines[4];
    EXPECT_EQ(run.lines[8], "ok exit 0");
  }
  wait_for_uninstaller_copies();
  EXPECT_FALSE(exists(marker)) << read_bytes(marker);
  DeleteFileA(planted.c_str());
  DeleteFileA(marker.c_str());
  std::vector<PendingRename> pending = pending_renames();
  EXPECT_TRUE(std::any_of(pending.begin(), pending.end(), [](const PendingRename& p) {
    return p.source.find("_uninst") != std::string::npos;
  }));
}

// What other tests' installations of the demo leave: a folder, and the
// key its component's registration makes.
void remove_other_installations() {
  remove_tree("C:\\Program Files\\Orvex Demo");
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Orvex Demo");
}

}  // namespace

// The demo's traces removed before and after, and the prefix as it was
// before the installation.
class UninstallDemo : public ::testing::Test {
 protected:
  DemoSystemChanges changes;
  bool cleared = (remove_other_installations(), true);
  PrefixState before;
};

TEST_F(UninstallDemo, LeavesDriveCAndTheRegistryAsBeforeTheInstallation) {
  install_demo();
  if (HasFatalFailure()) return;
  remove_demo(Asked::by_the_user);
  if (HasFatalFailure()) return;
  expect_same(before, PrefixState());
}

void install_update(const std::string& setup) {
  DriverRun run = drive({"start \"" + setup + "\"", "wait-page 3", "click bar:1", "wait-page 6",
                         "click bar:1", "wait-page 10", "key enter", "wait-exit"});
  ASSERT_EQ(run.code, 0) << run.output;
}

TEST_F(UninstallDemo, AnUpdateAppendedToTheUninstallerIsRemovedWithTheDemo) {
  install_demo();
  if (HasFatalFailure()) return;
  install_update(built("demo-update/setup.exe"));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(exists("C:\\Program Files\\Orvex Demo\\extras\\demo.exe"));
  remove_demo(Asked::quietly);
  if (HasFatalFailure()) return;
  expect_same(before, PrefixState());
}

// The signed demo's uninstaller stays as it was signed: its uninstall data
// lies in Uninstall.dat beside it, the signed update appends its records
// there, and the uninstaller removes both installations and that file.
TEST_F(UninstallDemo, ASignedDemoKeepsItsUninstallDataBesideItsUninstaller) {
  const std::string setup = built("signed/setup.exe");
  ASSERT_TRUE(load_package_file(setup));
  const std::string signed_image((const char*)run_state.uninstaller_image,
                                 run_state.uninstaller_length);
  release_package();
  release_run_state();
  const std::string folder = "C:\\Program Files\\Orvex Demo\\";
  const std::string uninstaller = folder + "Uninstall.exe", chain_file = folder + "Uninstall.dat";
  // The chain file from the texts to a completed end: its files chunks.
  auto files_chunks = [&] {
    std::vector<Chunk> chain = read_chain(read_bytes(chain_file), 0);
    if (chain.empty()) return -1L;
    EXPECT_EQ(chain.front().type, orvex::UNINSTALL_TEXTS);
    EXPECT_EQ(chain.back().flags, orvex::UNINSTALL_DATA_COMPLETE);
    return (long)std::count_if(chain.begin(), chain.end(),
                               [](const Chunk& c) { return c.type == orvex::UNINSTALL_FILES; });
  };
  install_demo(setup);
  if (HasFatalFailure()) return;
  EXPECT_EQ(read_bytes(uninstaller), signed_image) << "the uninstaller as the package signed it";
  EXPECT_EQ(files_chunks(), 1L);
  install_update(built("signed/update.exe"));
  if (HasFatalFailure()) return;
  EXPECT_EQ(read_bytes(uninstaller), signed_image);
  EXPECT_EQ(files_chunks(), 2L) << "the update's records follow the demo's";
  ASSERT_TRUE(exists(folder + "extras\\demo.exe"));
  remove_demo(Asked::quietly);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(exists(chain_file));
  expect_same(before, PrefixState());
}

// Silently, as an administrator deploys it: /Q into a folder of its own
// with a log shows no window, installs every file as the payload holds it
// and logs each; the quiet command of its entry removes it again without a
// window, and the prefix is as before.
TEST_F(UninstallDemo, AQuietInstallationWithALogIsRemovedByTheQuietCommand) {
  const std::string folder = "C:\\Some Folder", log = "C:\\orvex-demo-setup.log";
  DeleteFileA(log.c_str());
  DriverRun run =
      drive({"watch-shown",
             "start \"" + built("demo/setup.exe") + "\" /Q /T \"" + folder + "\" /L " + log,
             "wait-exit 60000", "shown"});
  ASSERT_EQ(run.lines.size(), 4u) << run.output;
  EXPECT_EQ(run.lines[2], "ok exit 0") << run.output;
  EXPECT_EQ(run.lines[3], "ok shown 0") << "no window of the setup was ever shown";

  std::string text = read_bytes(log);
  const std::string payload = built("demo/payload");
  const struct {
    const char* installed;
    std::string source;
  } files[] = {{"bin\\orvex-demo.exe", payload + "\\bin\\orvex-demo.exe"},
               {"bin\\orvex-demo-component.dll", payload + "\\bin\\orvex-demo-component.dll"},
               {"readme.txt", payload + "\\readme.txt"},
               {"docs\\manual.txt", payload + "\\docs\\manual.txt"}};
  for (const auto& f : files) {
    std::string path = folder + "\\" + f.installed;
    EXPECT_EQ(read_bytes(path), read_bytes(f.source)) << path;
    EXPECT_NE(text.find(" file " + path + ": installed\r\n"), std::string::npos) << path << text;
  }
  EXPECT_FALSE(exists(folder + "\\docs\\handbuch.txt")) << "the German manual is not for English";
  for (const char* line : {" command line: /Q /T \"C:\\Some Folder\" /L C:\\orvex-demo-setup.log",
                           " language 1 of 2: Orvex Demo", " destination C:\\Some Folder\\",
                           " uninstaller C:\\Some Folder\\Uninstall.exe: written",
                           " font C:\\windows\\Fonts\\DejaVuSansMono.ttf: installed",
                           " component C:\\Some Folder\\bin\\orvex-demo-component.dll: registered",
                           "\\Programs\\Orvex Demo\\Orvex Demo.lnk -> C:\\Some Folder\\bin",
                           ": QuietUninstallString = \"C:\\Some Folder\\Uninstall.exe\" /Q",
                           " registry HKLM\\Software\\Orvex\\Demo: InstallDir = C:\\Some Folder",
                           " restart needed: no", " exit code 0"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_EQ(text.find("program C:\\Some Folder\\bin\\orvex-demo.exe"), std::string::npos)
      << "the launch option is the finish page's";

  std::string quiet = read_text(HKEY_CURRENT_USER, std::string(orvex::UNINSTALL_KEY) + "Orvex Demo",
                                "QuietUninstallString");
  ASSERT_EQ(quiet, "\"C:\\Some Folder\\Uninstall.exe\" /Q");
  {
    PendingRenamesGuard restart_requests;
    run = drive({"watch-shown", "start " + quiet, "wait-exit 60000", "shown"});
    wait_for_uninstaller_copies();
  }
  ASSERT_EQ(run.lines.size(), 4u) << run.output;
  EXPECT_EQ(run.lines[2], "ok exit 0") << run.output;
  EXPECT_EQ(run.lines[3], "ok shown 0") << "no window of the uninstaller or its copy";
  DeleteFileA(log.c_str());
  expect_same(before, PrefixState());
}
