// Each built-in language where Windows speaks it: the harness runs every
// case in the locale its name gives (LanguagePages.ja_JP under ja_JP), so
// the setup of all sixteen languages starts in that one. Each page of the
// walk must hold its texts whole in its labels and buttons, measured with
// the wizard's font; the welcome and directory pages go to the gallery.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_support.h"
#include "install_support.h"
#include "test_support.h"

namespace {

struct LanguageCase {
  const char* code;
  UINT code_page;
  const char* next_button;  // UTF-8: tells the language the run started in
};

const LanguageCase CASES[] = {
    {"en", 1252, "&Next >"},       {"fr", 1252, "&Suivant >"},     {"de", 1252, "&Weiter >"},
    {"es", 1252, "&Siguiente >"},  {"it", 1252, "&Avanti >"},      {"nl", 1252, "&Volgende >"},
    {"pt-BR", 1252, "&Avançar >"}, {"pl", 1250, "&Dalej >"},       {"cs", 1250, "&Další >"},
    {"ru", 1251, "&Далее >"},      {"tr", 1254, "İ&leri >"},       {"sv", 1252, "&Nästa >"},
    {"ja", 932, "次へ(&N) >"},     {"zh-CN", 936, "下一步(&N) >"}, {"ko", 949, "다음(&N) >"},
    {"el", 1253, "&Επόμενο >"},
};

// The system's ANSI bytes of a UTF-8 text, as the driver prints them.
std::string ansi(const char* utf8) {
  wchar_t wide[128];
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 128);
  char out[256];
  WideCharToMultiByte(CP_ACP, 0, wide, n, out, sizeof out, nullptr, nullptr);
  return out;
}

std::string gallery(const std::string& name) {
  CreateDirectoryA(built("gallery").c_str(), nullptr);
  return built("gallery/" + name + ".png");
}

// The wizard's default font (the project sets none).
const char* const FIT = "fit -11 Tahoma";

void walk_in(const char* code) {
  const LanguageCase* c = nullptr;
  for (const LanguageCase& l : CASES)
    if (std::string(l.code) == code) c = &l;
  ASSERT_TRUE(c) << code;
  ASSERT_EQ(GetACP(), c->code_page)
      << "the harness runs this case in the locale of its name (windows.LanguagePages.*)";
  TestFolder out((std::string("languages-") + code).c_str());
  std::string lang = code;
  DriverRun run = drive({"start \"" + built("all-languages/setup.exe") + "\"",
                         "wait-page 0",
                         "wait-text bar:1 " + ansi(c->next_button),
                         FIT,
                         "shot wizard " + gallery("languages-" + lang + "-0-welcome"),
                         "click bar:1",
                         "wait-page 1",
                         FIT,
                         "click bar:1",
                         "wait-page 2",
                         "click page:1002",
                         FIT,
                         "click bar:1",
                         "wait-page 3",
                         FIT,
                         "shot wizard " + gallery("languages-" + lang + "-3-directory"),
                         "type page:1004 " + out / "Orvex Demo",
                         "click bar:1",
                         "wait-box",
                         "answer yes",
                         "wait-page 4",
                         FIT,
                         "click bar:1",
                         "wait-page 6",
                         "wait-state page:1015 visible",
                         FIT,
                         "uncheck page:1015",
                         "click bar:1",
                         "wait-page 10",
                         FIT,
                         "click bar:2",
                         "wait-exit"});
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(run.lines.back(), "ok exit 0");
  EXPECT_TRUE(exists(out / "Orvex Demo\\bin\\demo.exe"));
}

}  // namespace

TEST(LanguagePages, en_US) { walk_in("en"); }
TEST(LanguagePages, fr_FR) { walk_in("fr"); }
TEST(LanguagePages, de_DE) { walk_in("de"); }
TEST(LanguagePages, es_ES) { walk_in("es"); }
TEST(LanguagePages, it_IT) { walk_in("it"); }
TEST(LanguagePages, nl_NL) { walk_in("nl"); }
TEST(LanguagePages, pt_BR) { walk_in("pt-BR"); }
TEST(LanguagePages, pl_PL) { walk_in("pl"); }
TEST(LanguagePages, cs_CZ) { walk_in("cs"); }
TEST(LanguagePages, ru_RU) { walk_in("ru"); }
TEST(LanguagePages, tr_TR) { walk_in("tr"); }
TEST(LanguagePages, sv_SE) { walk_in("sv"); }
TEST(LanguagePages, ja_JP) { walk_in("ja"); }
TEST(LanguagePages, zh_CN) { walk_in("zh-CN"); }
TEST(LanguagePages, ko_KR) { walk_in("ko"); }
TEST(LanguagePages, el_GR) { walk_in("el"); }
