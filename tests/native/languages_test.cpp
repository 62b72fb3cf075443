// The built-in languages: every text in its code page, the choice of the
// language a run starts in, and the chunk the builder writes for it.
#include <gtest/gtest.h>

#include <algorithm>

#include "builder_support.h"
#include "inspect/package_view.h"
#include "inspect/parsed_language.h"
#include "orvex/format.h"
#include "package/language_choice.h"
#include "texts/builtin_languages.h"
#include "texts/encoding.h"
#include "texts/messages.h"
#include "writer/package_writer.h"

using namespace builder_test;
using namespace orvex;
using namespace orvex::build;

// Each language has a text for every role the engine uses, keeps the
// placeholders of its role, and converts to its code page without loss.
TEST(BuiltinLanguages, EveryTextFitsItsCodePageAndRole) {
  ASSERT_EQ(builtin_languages().size(), (size_t)MAX_LANGUAGES);
  const Wording english = english_wording();
  for (const BuiltinLanguage& l : builtin_languages()) {
    Wording w = l.wording();
    auto check = [&](const std::string& text, Placeholder p, const std::string& what) {
      std::string encoded, why;
      ASSERT_TRUE(to_code_page(text, l.code_page, &encoded, &why)) << l.code << " " << what << why;
      EXPECT_EQ(placeholder_problem(encoded, p), "") << l.code << " " << what << ": " << text;
    };
    ASSERT_EQ(w.wizard.size(), english.wizard.size()) << l.code;
    for (size_t g = 0; g < w.wizard.size(); ++g) {
      ASSERT_EQ(w.wizard[g].size(), english.wizard[g].size()) << l.code << " group " << g;
      for (size_t m = 0; m < w.wizard[g].size(); ++m) {
        const std::string& text = w.wizard[g][m];
        const std::string& en = english.wizard[g][m];
        std::string what = std::string(group_name((int)g)) + "." + group_roles((int)g)[m].name;
        check(text, group_roles((int)g)[m].placeholder, what);
        EXPECT_EQ(text.empty(), en.empty()) << l.code << " " << what;
        for (const char* part : {"%s", "%d", "{product}", "{title}"})
          EXPECT_EQ(text.find(part) != std::string::npos, en.find(part) != std::string::npos)
              << l.code << " " << what << ": " << part;
      }
    }
    ASSERT_EQ(w.uninstaller.size(), uninstaller_roles().size()) << l.code;
    for (size_t m = 0; m < w.uninstaller.size(); ++m) {
      check(w.uninstaller[m], uninstaller_roles()[m].placeholder, uninstaller_roles()[m].name);
      EXPECT_EQ(w.uninstaller[m].find("%s") != std::string::npos,
                english.uninstaller[m].find("%s") != std::string::npos)
          << l.code << " uninstaller " << uninstaller_roles()[m].name;
    }
    check(w.needs_64bit, Placeholder::none, "needs_64bit");
    EXPECT_NE(w.needs_64bit.find("{product}"), std::string::npos) << l.code;
    std::string name, why;
    ASSERT_TRUE(to_code_page(l.own_name, l.code_page, &name, &why)) << l.code << why;
    EXPECT_LT(name.size(), LANGUAGE_NAME_SIZE) << l.code;
  }
}

namespace {

// A chunk body of records (id, code page).
Bytes choice_body(uint16_t flags, std::vector<std::pair<uint16_t, uint16_t>> records) {
  Bytes b;
  writer::put_u16(b, flags);
  writer::put_u16(b, (uint16_t)records.size());
  for (auto [id, cp] : records) {
    writer::put_u16(b, id);
    writer::put_u16(b, cp);
    std::string name = "L" + std::to_string(id);
    name.resize(LANGUAGE_NAME_SIZE, '\0');
    writer::put_bytes(b, name.data(), name.size());
  }
  return b;
}

}  // namespace

TEST(LanguageChoice, TheUsersLanguageAmongThoseTheSystemShows) {
  // English (ASCII), German and French (1252), Russian (1251), Austrian
  // German (1252), Japanese (932).
  Bytes body = choice_body(
      LANGUAGE_MATCH_USER,
      {{0x0409, 0}, {0x0407, 1252}, {0x040C, 1252}, {0x0419, 1251}, {0x0C07, 1252}, {0x0411, 932}});
  struct Case {
    uint16_t user;
    uint32_t system_code_page;
    int default_index, expected;
  } cases[] = {
      {0x0407, 1252, 0, 1},  // full match
      {0x0C07, 1252, 0, 4},  // full match before the primary language's first table
      {0x0807, 1252, 0, 1},  // Swiss German: the first German table
      {0x0419, 1251, 0, 3},  // Russian on a Cyrillic system
      {0x0419, 1252, 0, 0},  // ... not on a Western one: the default
      {0x0411, 1252, 2, 2},  // no match: the default
      {0x0416, 932, 1, 0},   // the default cannot be shown: the first that can
      {0x0416, 1253, 3, 0},  // English, plain ASCII, shows everywhere
      {0x0000, 1252, 2, 2},  // no user language
  };
  for (const Case& c : cases)
    EXPECT_EQ(match_language(body.data(), 6, c.user, c.system_code_page, c.default_index),
              c.expected)
        << std::hex << c.user << " on " << std::dec << c.system_code_page;
  // No table shown at all: the default.
  Bytes cyrillic = choice_body(0, {{0x0419, 1251}, {0x0422, 1251}});
  EXPECT_EQ(match_language(cyrillic.data(), 2, 0x0409, 1252, 1), 1);
  // A table without an id is never matched, not even by a primary language of 0.
  Bytes unnamed = choice_body(0, {{0x0409, 0}, {0x0000, 0}});
  EXPECT_EQ(match_language(unnamed.data(), 2, 0x0400, 1252, 0), 0);
}

TEST(LanguageChoice, TheChunkMatchesTheTables) {
  Bytes good = choice_body(LANGUAGE_DIALOG, {{0x0409, 0}, {0x0407, 1252}});
  EXPECT_TRUE(language_choice_valid(good.data(), (uint32_t)good.size(), 2));
  EXPECT_EQ(std::string(language_record_name(good.data(), 1)), "L1031");
  EXPECT_FALSE(language_choice_valid(good.data(), (uint32_t)good.size(), 3));  // a table without
  EXPECT_FALSE(language_choice_valid(good.data(), (uint32_t)good.size() - 1, 2));  // cut short
  EXPECT_FALSE(language_choice_valid(good.data(), 3, 0));
  Bytes unended = good;
  unended.back() = 'x';  // a name without its zero
  EXPECT_FALSE(language_choice_valid(unended.data(), (uint32_t)unended.size(), 2));
}

namespace {

const std::string FILES = "[build]\npayload = \"payload\"\n[[files]]\nsource = \"app.exe\"\n";

PackageView built_view(const TempDir& dir, const std::string& toml) {
  write_file(dir / "payload/app.exe", std::string("MZ program"));
  Built b = build_project(dir, "[product]\nname = \"Orvex Test\"\n" + toml + FILES);
  EXPECT_TRUE(b.ok) << b.all_errors();
  PackageView v;
  std::string error;
  EXPECT_TRUE(open_package(dir / "setup.exe", &v, &error)) << error;
  EXPECT_TRUE(v.problems.empty());
  return v;
}

size_t general_texts(LanguageView& l) { return group_texts(parse_language(l).table)[7].size(); }

}  // namespace

TEST(LanguageChoice, TheBuilderWritesItForSeveralLanguages) {
  const std::string three =
      "[[language]]\ncode = \"de\"\n[[language]]\ncode = \"ru\"\n"
      "[[language]]\ncode = \"x-old\"\nbase = \"en\"\nlanguage_id = 0x0809\n"
      "language_name = \"Old English\"\n";
  {
    TempDir dir;
    PackageView v = built_view(dir, "[wizard]\nmatch_user_language = true\n" + three);
    ASSERT_TRUE(v.has_language_choice);
    EXPECT_EQ(v.language_choice_flags, LANGUAGE_MATCH_USER);
    ASSERT_EQ(v.languages.size(), 3u);
    EXPECT_EQ(v.languages[0].language_id, 0x0407);
    EXPECT_EQ(v.languages[0].code_page, 1252);
    EXPECT_EQ(v.languages[0].language_name, "Deutsch");
    EXPECT_EQ(v.languages[1].language_id, 0x0419);
    EXPECT_EQ(v.languages[1].code_page, 1251);  // the code's own code page
    EXPECT_EQ(v.languages[1].language_name, "\xD0\xF3\xF1\xF1\xEA\xE8\xE9");  // in 1251
    EXPECT_EQ(v.languages[2].language_id, 0x0809);
    EXPECT_EQ(v.languages[2].code_page, 0);  // plain ASCII: shown everywhere
    EXPECT_EQ(v.languages[2].language_name, "Old English");
    // Without the dialog its texts stay out of the tables.
    EXPECT_EQ(general_texts(v.languages[0]), (size_t)MSG_GENERAL_COUNT);
  }
  {
    TempDir dir;
    PackageView v =
        built_view(dir, "[wizard]\nlanguage_dialog = true\nmatch_user_language = false\n" + three);
    EXPECT_EQ(v.language_choice_flags, LANGUAGE_DIALOG);
    EXPECT_EQ(general_texts(v.languages[1]), (size_t)MSG_LANGUAGE_PROMPT + 1);
  }
  // One language, or several without asking for the choice: no chunk, the
  // package as before.
  for (const std::string& toml :
       {std::string("[[language]]\ncode = \"ja\"\n"),
        std::string("[[language]]\ncode = \"en\"\n[[language]]\ncode = \"fr\"\n"),
        std::string("[wizard]\nmatch_user_language = true\n[[language]]\ncode = \"en\"\n")}) {
    TempDir dir;
    PackageView v = built_view(dir, toml);
    EXPECT_FALSE(v.has_language_choice) << toml;
    EXPECT_EQ(general_texts(v.languages[0]), (size_t)MSG_GENERAL_COUNT);
    auto chunk = std::find_if(v.chunks.begin(), v.chunks.end(),
                              [](const ChunkView& c) { return c.type == CHUNK_LANGUAGE_CHOICE; });
    EXPECT_EQ(chunk, v.chunks.end());
  }
}
