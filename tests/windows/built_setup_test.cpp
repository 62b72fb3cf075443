// The demo setup made by orvex-build: the engine loads it, and resolves its
// languages, texts and items as the project file says.
#include <gtest/gtest.h>

#include "install_support.h"
#include "json_reader.h"
#include "registry_support.h"
#include "test_support.h"

namespace {

std::string demo_setup() { return build_path(ORVEX_BIN_DIR "/demo/setup.exe"); }

JsonValue resolve(const std::string& options) {
  std::string out;
  int code = run_capture("\"" + probe_path() + "\" \"" + demo_setup() + "\" resolve" + options, &out);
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
  EXPECT_EQ(sequence, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 10}));
  ASSERT_EQ(en["general_messages"].items.size(), 33u);
  EXPECT_EQ(en["general_messages"].at(0).text, "Orvex Demo 1.0 Setup");
  EXPECT_NE(en["destination_dir"].text.find("Orvex Demo"), std::string::npos);
  const JsonValue& items = en["items"];
  ASSERT_EQ(items.items.size(), 5u);
  EXPECT_EQ(items.at(0)["relative_path"].text, "bin\\orvex-demo.exe");
  EXPECT_EQ(items.at(0)["path"].text, en["destination_dir"].text + "\\bin\\orvex-demo.exe");
  EXPECT_EQ(items.at(2)["path"].text, DemoSystemChanges::font_path());
  EXPECT_EQ(items.at(4)["relative_path"].text, "docs\\manual.txt");

  JsonValue de = resolve(" --language 1");
  EXPECT_EQ(de["current_language"].number, 1);
  EXPECT_EQ(de["general_messages"].at(14).text.substr(0, 30), "Das Setup ist nicht abgeschlos");
  ASSERT_EQ(de["items"].items.size(), 5u);
  EXPECT_EQ(de["items"].at(4)["relative_path"].text, "docs\\handbuch.txt");
}

namespace {

std::string built(const char* rel) { return build_path((std::string(ORVEX_BIN_DIR) + "/" + rel).c_str()); }

}  // namespace

TEST(BuiltSetup, DemoInstallsItsFiles) {
  DemoSystemChanges changes;
  TestFolder out("built-demo");
  JsonValue r = probe_install(demo_setup(), "--dir \"" + out.path() + "\"");
  EXPECT_EQ(r["result_code"].number, 0);
  ASSERT_EQ(r["items"].items.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(status_of(r, i), 25) << i;
  EXPECT_EQ(read_bytes(out / "bin\\orvex-demo.exe"), read_bytes(built("demo/payload/bin/orvex-demo.exe")));
  // Its component registered itself where it was installed, and its font is
  // listed under the font's own name.
  EXPECT_EQ(read_text(HKEY_CURRENT_USER, "Software\\Orvex Demo\\Component", "Path"),
            out / "bin\\orvex-demo-component.dll");
  EXPECT_EQ(read_text(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
                      "DejaVu Sans Mono (TrueType)"),
            "DejaVuSansMono.ttf");
  EXPECT_EQ(read_bytes(DemoSystemChanges::font_path()), read_bytes(built("demo/payload/fonts/DejaVuSansMono.ttf")));
  EXPECT_EQ(read_bytes(out / "readme.txt"), read_bytes(built("demo/payload/readme.txt")));
  EXPECT_EQ(read_bytes(out / "docs\\manual.txt"), read_bytes(built("demo/payload/docs/manual.txt")));
}

TEST(BuiltSetup, SpannedSetupInstallsAcrossItsVolumes) {
  ASSERT_TRUE(exists(built("spanned/setup.D02"))) << "the setup spans several volume files";
  TestFolder out("built-spanned");
  JsonValue r = probe_install(built("spanned/setup.exe"), "--dir \"" + out.path() + "\"");
  EXPECT_EQ(r["result_code"].number, 0);
  EXPECT_EQ(r["questions"].items.size(), 0u) << "every size and checksum matched";
  for (const char* name : {"demo.exe", "engine-copy.exe", "engine.exe", "probe.exe"})
    EXPECT_EQ(read_bytes(out / (std::string("bin\\") + name)),
              read_bytes(built((std::string("spanned/payload/bin/") + name).c_str())))
        << name;
  EXPECT_TRUE(exists(out / "empty"));
}
