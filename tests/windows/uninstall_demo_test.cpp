// End to end: the demo installed through its wizard, then removed by the
// "UninstallString" it entered, as Windows runs it; drive C and the
// registry afterwards are as they were before the installation. One removal
// is answered as a user would, its windows photographed into the gallery.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "chain_support.h"
#include "driver_support.h"
#include "install_support.h"
#include "orvex/uninstall_format.h"
#include "registry_support.h"
#include "test_support.h"

namespace {

void walk(const std::string& folder, const std::string& skip, std::set<std::string>* out) {
  WIN32_FIND_DATAA f;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &f);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = f.cFileName;
    if (name == "." || name == "..") continue;
    std::string path = folder + "\\" + name;
    if (_stricmp(path.c_str(), skip.c_str()) == 0) continue;
    out->insert(path);
    if ((f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(f.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
      walk(path, skip, out);
  } while (FindNextFileA(h, &f));
  FindClose(h);
}

// Every file and folder of drive C but the temporary folder.
std::set<std::string> drive_c() {
  std::string temp = temp_dir();
  if (!temp.empty() && temp.back() == '\\') temp.pop_back();
  std::set<std::string> all;
  walk("C:", temp, &all);
  return all;
}

// The lines of a registry root as regedit exports it.
// Keys that Wine itself writes: its settings, and the display devices (with
// the display adapters' class and the services' counter) that it enters
// anew when a program opens a display it has not seen.
bool wine_own_key(const std::string& header) {
  for (const char* key : {"\\Software\\Wine\\", "\\Control\\Video", "\\Control\\DeviceClasses\\",
                          "\\Hardware Profiles\\", "\\DEVICEMAP\\VIDEO",
                          "\\Control\\ServiceCurrent]", "{4D36E968-E325-11CE-BFC1-08002BE10318}"})
    if (header.find(key) != std::string::npos) return true;
  return false;
}

std::multiset<std::string> registry_lines(const char* root) {
  std::string file = temp_dir() + "\\orvex-export.reg";
  EXPECT_EQ(run_program("regedit /E \"" + file + "\" " + root), 0);
  std::string bytes = read_bytes(file);
  DeleteFileA(file.c_str());
  std::string text;
  if (bytes.size() >= 2 && (uint8_t)bytes[0] == 0xFF && (uint8_t)bytes[1] == 0xFE)
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i + 1] ? '?' : bytes[i];
  else
    text = bytes;
  std::multiset<std::string> lines;
  size_t start = 0;
  bool wine_own = false;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Wine's own settings change as programs run, whatever they do, and so
    // do the display devices its graphics driver enters when a program
    // first opens the display; and Wine lists the host's copy of the demo's
    // font under the name the demo's font takes, which its removal deletes.
    if (!line.empty() && line[0] == '[') wine_own = wine_own_key(line);
    bool host_font = line.rfind("\"DejaVu Sans Mono (TrueType)\"=", 0) == 0;
    if (!wine_own && !host_font && !line.empty()) lines.insert(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

template <typename Set>
std::string difference(const Set& before, const Set& after) {
  std::vector<std::string> gone, added;
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                      std::back_inserter(gone));
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(added));
  std::string s;
  for (const std::string& g : gone) s += "- " + g + "\n";
  for (const std::string& a : added) s += "+ " + a + "\n";
  return s;
}

// Installs the demo through its wizard into its default folder.
void install_demo() {
  DriverRun run = drive({"start \"" + built("demo/setup.exe") + "\"",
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

// Drive C and the registry, to compare before and after.
struct PrefixState {
  std::set<std::string> files = drive_c();
  std::multiset<std::string> machine = registry_lines("HKEY_LOCAL_MACHINE");
  std::multiset<std::string> user = registry_lines("HKEY_CURRENT_USER");
};

void expect_same(const PrefixState& before, const PrefixState& after) {
  EXPECT_EQ(difference(before.files, after.files), "");
  EXPECT_EQ(difference(before.machine, after.machine), "");
  EXPECT_EQ(difference(before.user, after.user), "");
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

TEST_F(UninstallDemo, AnUpdateAppendedToTheUninstallerIsRemovedWithTheDemo) {
  install_demo();
  if (HasFatalFailure()) return;
  DriverRun run =
      drive({"start \"" + built("demo-update/setup.exe") + "\"", "wait-page 3", "click bar:1",
             "wait-page 6", "click bar:1", "wait-page 10", "key enter", "wait-exit"});
  ASSERT_EQ(run.code, 0) << run.output;
  ASSERT_TRUE(exists("C:\\Program Files\\Orvex Demo\\extras\\demo.exe"));
  remove_demo(Asked::quietly);
  if (HasFatalFailure()) return;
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
