// What a newcomer's mistakes make the builder say: one message for one
// mistake, naming its likely cause, and shortcut names mended with a
// warning rather than made into files Windows does not take for shortcuts.
#include <gtest/gtest.h>

#include "builder_support.h"
#include "project/toml_errors.h"

using namespace builder_test;

namespace {

const std::string PRODUCT = "[product]\nname = \"X\"\n";
const std::string FILES = "[[files]]\nsource = \"app.exe\"\n";
// Two languages let a check that runs once per language report the same mistake twice; the path
// variable case expects it once.
const std::string TWO_LANGUAGES = "[[language]]\ncode = \"en\"\n[[language]]\ncode = \"de\"\n";

// Counts the messages that hold the part, not its occurrences: a message with the part in it twice
// still counts as one.
size_t count_containing(const std::vector<std::string>& list, const std::string& part) {
  size_t n = 0;
  for (const std::string& s : list) n += s.find(part) != std::string::npos ? 1 : 0;
  return n;
}

}  // namespace

// Several projects hold a reference that fails as a result of the real mistake. With the code "DE"
// refused, for instance, two files rules still ask for "de", and neither may add an error of its
// own. The position 2:10 of the unclosed quote is the end of the line name = "X, just after its
// nine characters.
TEST(BuilderMessages, OneMistakeOneMessageWithItsCause) {
  struct Case {
    const char* what;
    std::string toml;
    const char* expected;
  } cases[] = {
      {"closing quote", "[product]\nname = \"X\ntitle = \"Y\"\n" + FILES,
       ":2:10: a text in quotes is not closed on this line: add the closing \""},
      {"closing single quote", "[product]\nname = 'X\n" + FILES,
       "is not closed on this line: add the closing '"},
      {"backslash of a path", PRODUCT + "default_folder = \"C:\\Tools\"\n" + FILES,
       "write \\\\ for each backslash of a path"},
      {"run stage out of range", PRODUCT + FILES + "[files.run]\nstage = 5\n",
       "files[0].run.stage: must lie between 1 and 4 (it is 5)"},
      {"language code in capitals",
       PRODUCT + "[[language]]\ncode = \"en\"\n[[language]]\ncode = \"DE\"\n" + FILES +
           "languages = [\"de\"]\n" + FILES + "languages = [\"de\"]\n",
       "language[1].code: the code \"DE\" is not known: did you mean \"de\"?"},
      {"unknown language code",
       PRODUCT + "[[language]]\ncode = \"ge\"\n" + FILES + "languages = [\"de\"]\n",
       "there are no built-in texts for \"ge\""},
      {"path variable checked for every language",
       PRODUCT + TWO_LANGUAGES + FILES + "kind = \"custom\"\ncustom_folder = \"#Bar#\\\\x\"\n",
       "unknown path variable #Bar#"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir / "app.exe", std::string("MZ program"));
    Built b = build_project(dir, c.toml);
    EXPECT_FALSE(b.ok) << c.what;
    // Together with the next check this means that the one error is the expected one, not merely
    // that the expected one is among them.
    EXPECT_EQ(b.errors.size(), 1u) << c.what << ":\n" << b.all_errors();
    EXPECT_EQ(count_containing(b.errors, c.expected), 1u) << c.what << ":\n" << b.all_errors();
  }
}

// The desktop name "Demo.LNK" needs no mending, so the ending is compared without regard to case.
// A single text given for the list of menu folders is likewise accepted with a warning, and the
// build succeeds.
TEST(BuilderMessages, ShortcutNamesAreMendedWithAWarning) {
  TempDir dir;
  write_file(dir / "app.exe", std::string("MZ program"));
  Built b = build_project(dir, PRODUCT + FILES +
                                   "[files.shortcut]\nname = \"Demo\"\nmenu_folders = \"Orvex\"\n"
                                   "desktop = \"Demo.LNK\"\n");
  ASSERT_TRUE(b.ok) << b.all_errors();
  EXPECT_EQ(count_containing(b.warnings,
                             "shortcut.name: a shortcut's file name ends with \".lnk\": "
                             "it is made as \"Demo.lnk\""),
            1u);
  EXPECT_EQ(count_containing(b.warnings, "shortcut.desktop"), 0u) << "Demo.LNK ends right";
  EXPECT_EQ(count_containing(b.warnings,
                             "shortcut.menu_folders: is a list of folders: the text "
                             "is taken as one folder (write [\"Orvex\"])"),
            1u);
}

TEST(BuilderMessages, TomlErrorsNameTheLikelyCause) {
  // The parser gives this same description for a quote left open and for a stray control
  // character, so the text at the reported position has to tell them apart.
  const std::string unescaped =
      "Error while parsing string: unescaped control characters other than TAB (U+0009) are "
      "explicitly prohibited";
  struct Case {
    std::string text;
    // Both count from 1. In a = "x the x is at column 6, so column 7 is the line break, the end of
    // the text or the control character, depending on the case.
    int line, column;
    std::string description, expected;
  } cases[] = {
      {"a = \"x\nb = 1\n", 1, 7, unescaped, "a text in quotes is not closed on this line"},
      {"a = \"x", 1, 7, unescaped, "a text in quotes is not closed on this line"},
      // A control character inside the line is what the parser says.
      {"a = \"x\x01y\"\n", 1, 7, unescaped, unescaped},
      {"a = [1\n", 1, 7, "Error while parsing array: expected ','",
       "Error while parsing array: expected ','"},
  };
  // Calls the translation directly, without a build. A find result of 0 means that the message
  // starts with the expected text, so an unrelated description must come through with its
  // beginning unchanged.
  for (const Case& c : cases)
    EXPECT_EQ(
        orvex::build::toml_error_message(c.text, c.line, c.column, c.description).find(c.expected),
        0u)
        << c.text;
}
