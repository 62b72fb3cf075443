// The demo setup made by orvex-build: the engine loads it, and resolves its
// languages, texts and items as the project file says.
#include <windows.h>
#include <gtest/gtest.h>

#include <shlobj.h>

#include "base/result_codes.h"
#include "chain_support.h"

#include "install_support.h"
#include "json_reader.h"
#include "orvex/format.h"
#include "orvex/items.h"
#include "orvex/uninstall_format.h"
#include "registry_support.h"
#include "test_support.h"

using namespace orvex;

namespace {

std::string demo_setup() { return build_path(ORVEX_BIN_DIR "/demo/setup.exe"); }

// Runs the probe on the demo setup in a process of its own and parses the JSON it prints. The
// options are appended directly after the command word, so they must bring their own leading
// space, as " --language 1" does. The checks here are EXPECT and not ASSERT because a fatal
// assertion cannot be used in a function that returns a value; the caller gets the report even
// after a failure.
JsonValue resolve(const std::string& options) {
  std::string out;
  int code =
      run_capture("\"" + probe_path() + "\" \"" + demo_setup() + "\" resolve" + options, &out);
  EXPECT_EQ(code, 0) << out;
  JsonValue report;
  EXPECT_TRUE(parse_json(out, &report)) << out;
  return report;
}

}  // namespace

TEST(BuiltSetup, EachLanguageResolvesItsTextsAndItems) {
  JsonValue en = resolve("");
  ASSERT_TRUE(en["loaded"].boolean);
  EXPECT_EQ(en["language_count"].number, 2);
  EXPECT_EQ(en["product_name"].text, "Orvex Demo");
  std::vector<int64_t> sequence;
  for (const JsonValue& p : en["page_sequence"].items) sequence.push_back(p.number);
  // The pages run from 0, the welcome page, to 6 and then go straight to 10, the closing page.
  EXPECT_EQ(sequence, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 10}));
  ASSERT_EQ(en["general_messages"].items.size(), 33u);
  EXPECT_EQ(en["general_messages"].at(0).text, "Orvex Demo 1.0 Setup");
  // Just the product's part of the path is compared, since the folder before it depends on the
  // machine.
  EXPECT_NE(en["destination_dir"].text.find("Orvex Demo"), std::string::npos);
  const JsonValue& items = en["items"];
  ASSERT_EQ(items.items.size(), 6u);
  // Solid blocks: the files in the block's order (by extension, then
  // name), then the program that runs and the library that registers.
  EXPECT_EQ(items.at(0)["relative_path"].text, "Uninstall.exe");
  // The font is checked by its full path, because it goes to the system's font folder and not
  // below the destination.
  EXPECT_EQ(items.at(1)["path"].text, DemoSystemChanges::font_path());
  EXPECT_EQ(items.at(2)["relative_path"].text, "docs\\manual.txt");
  EXPECT_EQ(items.at(4)["relative_path"].text, "bin\\orvex-demo.exe");
  EXPECT_EQ(items.at(4)["path"].text, en["destination_dir"].text + "\\bin\\orvex-demo.exe");

  // The same setup in its second language: the number of items stays at six, but item 2 is now the
  // German manual, so the language selects which file is installed.
  JsonValue de = resolve(" --language 1");
  EXPECT_EQ(de["current_language"].number, 1);
  EXPECT_EQ(de["general_messages"].at(14).text.substr(0, 30), "Das Setup ist nicht abgeschlos");
  ASSERT_EQ(de["items"].items.size(), 6u);
  EXPECT_EQ(de["items"].at(2)["relative_path"].text, "docs\\handbuch.txt");
}

namespace {}  // namespace

// The demo end to end: its files, its component's registration and its
// font, the uninstall data appended to its uninstaller, its shortcuts, its
// uninstall entry and its stored folder.
TEST(BuiltSetup, DemoInstallsItsFilesAndIntegratesThem) {
  // Declared before the output folder, so it is destroyed after it: C++ destroys locals in reverse
  // order.
  DemoSystemChanges changes;
  TestFolder out("built-demo");
  JsonValue r = probe_install(demo_setup(), "--dir \"" + out.path() + "\"");
  EXPECT_EQ(r["result_code"].number, RESULT_OK);
  ASSERT_EQ(r["items"].items.size(), 6u);
  // Item 0, the uninstaller, is left out of this loop; its contents are checked further down.
  for (size_t i = 1; i < 6; ++i) EXPECT_EQ(status_of(r, i), STATUS_INSTALLED) << i;
  EXPECT_EQ(read_bytes(out / "bin\\orvex-demo.exe"),
            read_bytes(built("demo/payload/bin/orvex-demo.exe")));
  // Its component registered itself where it was installed, and its font is
  // listed under the font's own name.
  EXPECT_EQ(read_text(HKEY_CURRENT_USER, "Software\\Orvex Demo\\Component", "Path"),
            out / "bin\\orvex-demo-component.dll");
  // The value holds a bare file name, which Windows looks up in its own font folder.
  EXPECT_EQ(read_text(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
                      "DejaVu Sans Mono (TrueType)"),
            "DejaVuSansMono.ttf");
  EXPECT_EQ(read_bytes(DemoSystemChanges::font_path()),
            read_bytes(built("demo/payload/fonts/DejaVuSansMono.ttf")));
  EXPECT_EQ(read_bytes(out / "readme.txt"), read_bytes(built("demo/payload/readme.txt")));
  EXPECT_EQ(read_bytes(out / "docs\\manual.txt"),
            read_bytes(built("demo/payload/docs/manual.txt")));

  std::string uninstaller = read_bytes(out / "Uninstall.exe");
  std::string image = read_bytes(built("orvex-uninstall.exe"));
  // The installed uninstaller must begin with the built program, byte for byte. The chunks start
  // right behind it, so the program's size is the offset given to read_chain. The assertion is
  // fatal because a chain read from a wrong offset would mean nothing.
  ASSERT_EQ(uninstaller.substr(0, image.size()), image);
  std::vector<Chunk> chain = read_chain(uninstaller, image.size());
  // The order matters as well as the set: the checks below take the file records from chain[1] and
  // the shortcut records from chain[2], and this fatal check keeps those indexes valid.
  ASSERT_EQ(chunk_types(chain),
            (std::vector<int>{UNINSTALL_TEXTS, UNINSTALL_FILES, UNINSTALL_SHORTCUTS,
                              UNINSTALL_OPTIONS, UNINSTALL_REGISTRY_KEYS, CHUNK_END}));
  std::string fonts =
      DemoSystemChanges::font_path().substr(0, DemoSystemChanges::font_path().rfind('\\'));
  // Folders below the destination are stored relative to it, starting with a dot, while the font's
  // folder is absolute. The flags tell the uninstaller what a file needs besides deletion: the
  // font and the registered component have one, the plain files have 0. The uninstaller itself has
  // no record.
  EXPECT_EQ(
      file_records(chain[1]),
      (std::vector<FileRecord>{{fonts, "DejaVuSansMono.ttf", UNINSTALL_FONT},
                               {".\\docs", "manual.txt", 0},
                               {".", "readme.txt", 0},
                               {".\\bin", "orvex-demo.exe", 0},
                               {".\\bin", "orvex-demo-component.dll", UNINSTALL_UNREGISTER}}));
  std::string programs = shell_folder(CSIDL_PROGRAMS) + "\\Orvex Demo";
  std::string desktop = shell_folder(CSIDL_DESKTOPDIRECTORY);
  // The leading number is the depth: 0 for the product's menu folder and the desktop, 1 for the
  // Documents folder inside the product's menu folder.
  EXPECT_EQ(shortcut_records(chain[2]),
            (std::vector<ShortcutRecord>{{0, programs, "", "Read me.lnk"},
                                         {1, programs + "\\Documents", "", "Read me.lnk"},
                                         {0, programs, "", "Orvex Demo.lnk"},
                                         {0, desktop, "", "Orvex Demo.lnk"}}));
  // The end chunk comes last in the chain, and its flags mark the uninstall data as complete.
  EXPECT_EQ(chain.back().flags, UNINSTALL_DATA_COMPLETE);
  Link menu = read_link(programs + "\\Orvex Demo.lnk");
  EXPECT_EQ(menu.target, out / "bin\\orvex-demo.exe");
  EXPECT_EQ(menu.folder, out / "bin");
  EXPECT_EQ(menu.icon, out / "bin\\orvex-demo.exe");
  EXPECT_EQ(read_link(desktop + "\\Orvex Demo.lnk").target, out / "bin\\orvex-demo.exe");
  EXPECT_EQ(read_link(programs + "\\Documents\\Read me.lnk").show, SW_SHOWMAXIMIZED);

  std::string entry = std::string(UNINSTALL_KEY) + "Orvex Demo";
  // The uninstall entry is looked up under the current user, but the stored folder under the local
  // machine, so the two checks read different roots.
  EXPECT_EQ(read_text(HKEY_CURRENT_USER, entry, "UninstallString"), out / "Uninstall.exe");
  EXPECT_EQ(read_text(HKEY_LOCAL_MACHINE, "Software\\Orvex\\Demo", "InstallDir"), out.path());
}

TEST(BuiltSetup, SpannedSetupInstallsAcrossItsVolumes) {
  // Checked before the installation: if the build had put everything in one file, the rest could
  // pass without crossing from one volume to the next.
  ASSERT_TRUE(exists(built("spanned/setup.D02"))) << "the setup spans several volume files";
  TestFolder out("built-spanned");
  JsonValue r = probe_install(built("spanned/setup.exe"), "--dir \"" + out.path() + "\"");
  EXPECT_EQ(r["result_code"].number, RESULT_OK);
  // Being asked nothing is part of the result: a run that succeeded after a question would still
  // fail here.
  EXPECT_EQ(r["questions"].items.size(), 0u) << "every size and checksum matched";
  for (const char* name : {"demo.exe", "engine-copy.exe", "engine.exe", "probe.exe"})
    EXPECT_EQ(read_bytes(out / (std::string("bin\\") + name)),
              read_bytes(built((std::string("spanned/payload/bin/") + name).c_str())))
        << name;
  EXPECT_TRUE(exists(out / "empty"));
}
