/*
 * Runs the probe program's resolve command on test packages and checks its exit code and the JSON
 * it prints. resolve_report starts the process, captures the output and parses it, so the tests
 * see a package only through that report. One test reads a package in its default and its second
 * language; the other covers packages that fail to load.
 */
#include <gtest/gtest.h>

#include "app/run_state.h"
#include "base/path_variables.h"
#include "json_reader.h"
#include "test_support.h"
#include "tests/packages/test_package_names.h"

using namespace test_packages;

namespace {

// The options are appended directly after the word resolve, so a non-empty string must begin with
// a space, as " --language 1" does.
JsonValue resolve_report(const std::string& package, const std::string& options, int* code) {
  std::string out;
  *code = run_capture("\"" + probe_path() + "\" \"" + package + "\" resolve" + options, &out);
  JsonValue report;
  EXPECT_TRUE(parse_json(out, &report)) << out;
  return report;
}

std::string windows_folder() {
  char b[MAX_PATH];
  GetWindowsDirectoryA(b, sizeof b);
  return b;
}

}  // namespace

TEST(ProbeResolve, ReportsEachLanguageOfAPackage) {
  fresh_run_state();
  char folder[PATH_SIZE];
  // Program Files can differ between machines, so the expected folder is expanded here in the
  // test's own process. The run state serves only this step and is released before the probe
  // starts.
  expand_path_variables(folder, "#Program Files#\\Orvex Demo", PATH_SIZE);
  release_run_state();
  const std::string package = test_package_path(PROBE_TWO_LANGUAGES_PKG);

  int code = -1;
  JsonValue first = resolve_report(package, "", &code);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(first["loaded"].boolean);
  EXPECT_EQ(first["language_count"].number, 2);
  EXPECT_EQ(first["current_language"].number, 0);
  EXPECT_EQ(first["product_name"].text, "Orvex Demo");
  EXPECT_EQ(first["destination_dir"].text, folder);
  const JsonValue& pages = first["page_sequence"];
  std::vector<int64_t> sequence;
  for (const JsonValue& p : pages.items) sequence.push_back(p.number);
  EXPECT_EQ(sequence, (std::vector<int64_t>{0, 1, 3, 4, 5, 6, 10}));
  const JsonValue& messages = first["general_messages"];
  ASSERT_EQ(messages.items.size(), 33u);
  EXPECT_EQ(messages.at(0).text, "Orvex Demo");
  EXPECT_EQ(messages.at(1).text, "Dossier \xE9tabli\t\"cit\xE9\" \\ fin")
      << "bytes come back unchanged";
  const JsonValue& items = first["items"];
  ASSERT_EQ(items.items.size(), 3u);
  // The relative path alone does not give the target: the kind 0 row keeps bin\demo.exe whole
  // under the destination folder, while the kind 1 row drops sys and lands directly in the Windows
  // folder.
  struct Expected {
    const char* relative;
    int64_t kind;
    std::string path;
  } expected[] = {
      {"bin\\demo.exe", 0, std::string(folder) + "\\bin\\demo.exe"},
      {"sys\\demo.ini", 1, windows_folder() + "\\demo.ini"},
      {"sub\\data.bin", 8, std::string(folder) + "\\Data\\data.bin"},
  };
  for (size_t i = 0; i < 3; ++i) {
    const JsonValue& item = items.at(i);
    EXPECT_EQ(item["index"].number, (int64_t)i);
    EXPECT_EQ(item["relative_path"].text, expected[i].relative);
    EXPECT_EQ(item["destination_kind"].number, expected[i].kind);
    EXPECT_EQ(item["flags"].number, 0);
    EXPECT_EQ(item["path"].text, expected[i].path);
    EXPECT_FALSE(item["in_use"].boolean);
    EXPECT_FALSE(item["too_long"].boolean);
  }

  JsonValue second = resolve_report(package, " --language 1", &code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(second["current_language"].number, 1);
  EXPECT_EQ(second["product_name"].text, "Orvex Beispiel");
  EXPECT_EQ(second["destination_dir"].text, "C:\\Beispiel");
  EXPECT_EQ(second["general_messages"].at(0).text, "Orvex Beispiel");
  EXPECT_EQ(second["page_sequence"].items.size(), 4u);
  ASSERT_EQ(second["items"].items.size(), 1u);
  EXPECT_EQ(second["items"].at(0)["path"].text, "C:\\Beispiel\\liesmich.txt");
}

TEST(ProbeResolve, PackageThatDoesNotLoad) {
  int code = -1;
  for (const char* name : {ITEMS_UNTERMINATED_PKG, "missing-file.pkg"}) {
    JsonValue report = resolve_report(test_package_path(name), "", &code);
    EXPECT_EQ(code, 1) << name;
    ASSERT_TRUE(report.has("loaded")) << name;
    EXPECT_FALSE(report["loaded"].boolean) << name;
    // A failed load reports the loaded member and nothing else, so a reader must check it before
    // looking for other members.
    EXPECT_EQ(report.members.size(), 1u) << name;
  }
}
