// The language dialog before the wizard, on a system of code page 1252:
// it offers the languages that system shows, each by its own name, with the
// user's preselected, speaks the one selected, and starts the wizard in the
// one chosen; closed, it ends the setup.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "driver_support.h"
#include "test_support.h"

namespace {

std::string start_setup() { return "start \"" + built("language-dialog/setup.exe") + "\""; }

std::string gallery(const std::string& name) {
  CreateDirectoryA(built("gallery").c_str(), nullptr);
  return built("gallery/" + name + ".png");
}

}  // namespace

TEST(LanguageDialog, TheWizardStartsInTheLanguageChosen) {
  ASSERT_EQ(GetACP(), 1252u);
  DriverRun run =
      drive({start_setup(), "wait-box", "list box:1000", "shot box " + gallery("language-dialog"),
             "select box:1000 Deutsch", "box", "answer ok", "wait-page 0", "text bar:1",
             "click bar:2", "answer yes", "answer ok", "wait-page 10", "click bar:2", "wait-exit"});
  ASSERT_EQ(run.code, 0) << run.output;
  // Russian (code page 1251) is not offered; English, the user's, is selected.
  EXPECT_EQ(run.lines[2],
            "ok list box:1000 0 \"English\" \"Fran\xE7"
            "ais\" \"Deutsch\"");
  EXPECT_EQ(run.lines[1],
            "ok box \"Select Setup Language\" ok,cancel Select the language to use during the "
            "installation:");
  EXPECT_EQ(run.lines[5],
            "ok box \"Setup-Sprache ausw\xE4hlen\" ok,cancel W\xE4hlen Sie die Sprache, die "
            "w\xE4hrend der Installation verwendet werden soll:");
  EXPECT_EQ(run.lines[8], "ok text bar:1 &Weiter >");
  EXPECT_EQ(run.lines.back(), "ok exit 0");
}

TEST(LanguageDialog, ClosingItEndsTheSetupBeforeTheWizard) {
  DriverRun run = drive({start_setup(), "wait-box", "answer cancel", "wait-exit"});
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(run.lines.back(), "ok exit 0");
}
