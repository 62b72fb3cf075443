// Fonts called directly, with a real TrueType font from Debian renamed in
// its naming table, so that no font of the host answers to its name.
#include <windows.h>
#include <gtest/gtest.h>

#include <string.h>

#include "app/run_state.h"
#include "install_support.h"
#include "orvex/uninstall_format.h"
#include "registry_support.h"
#include "system/fonts.h"
#include "test_support.h"

namespace {

const char* FACE = "OrvexT Sans";
const char* VALUE = "OrvexT Sans (TrueType)";

uint32_t be32(const std::string& b, size_t at) {
  return (uint32_t)(uint8_t)b[at] << 24 | (uint32_t)(uint8_t)b[at + 1] << 16 |
         (uint32_t)(uint8_t)b[at + 2] << 8 | (uint8_t)b[at + 3];
}

// Where the naming table lies in a font file; false when it has none.
bool naming_table(const std::string& font, size_t* begin, size_t* end) {
  if (font.size() < 12) return false;
  uint32_t tables = (uint8_t)font[4] << 8 | (uint8_t)font[5];
  for (uint32_t i = 0; i < tables && 12 + 16 * (i + 1) <= font.size(); ++i) {
    size_t entry = 12 + 16 * i;
    if (font.compare(entry, 4, "name") != 0) continue;
    *begin = be32(font, entry + 8);
    *end = *begin + be32(font, entry + 12);
    return *end <= font.size();
  }
  return false;
}

// DejaVu Sans with "DejaVu" replaced by "OrvexT" in its naming table, in
// the 8-bit and in the UTF-16 texts.
std::string renamed_font() {
  std::string font = read_bytes(build_path(ORVEX_FONT_DIR "/DejaVuSans.ttf"));
  size_t begin, end;
  if (!naming_table(font, &begin, &end)) return "";
  const std::string wide_from("\0D\0e\0j\0a\0V\0u", 12), wide_to("\0O\0r\0v\0e\0x\0T", 12);
  for (size_t at = begin; at + 12 <= end; ++at) {
    if (font.compare(at, 6, "DejaVu") == 0) font.replace(at, 6, "OrvexT");
    if (font.compare(at, 12, wide_from) == 0) font.replace(at, 12, wide_to);
  }
  return font;
}

// A font file of a naming table alone, with the Macintosh full name
// FACE: a name, but nothing the system can draw.
std::string name_only_font() {
  std::string name =
      std::string("\0\0\0\1\0\x12", 6) + std::string("\0\1\0\0\0\0\0\4\0\x0B\0\0", 12) + FACE;
  std::string directory = std::string("\0\1\0\0\0\1\0\x10\0\0\0\0", 12) + "name" +
                          std::string("\0\0\0\0\0\0\0\x1C\0\0\0", 11) + (char)name.size();
  return directory + name;
}

int CALLBACK count_family(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
  ++*(int*)found;
  return 0;
}

// True when the fonts of this process include `face`.
bool face_listed(const char* face) {
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTA wanted = {};
  wanted.lfCharSet = DEFAULT_CHARSET;
  strcpy(wanted.lfFaceName, face);
  int found = 0;
  EnumFontFamiliesExA(dc, &wanted, count_family, (LPARAM)&found, 0);
  DeleteDC(dc);
  return found > 0;
}

// True when a font made for `face` gets that face. (Made only once: the
// system may keep what a font request found.)
bool face_available(const char* face) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
  HGDIOBJ old = SelectObject(dc, font);
  char got[LF_FACESIZE] = "";
  GetTextFaceA(dc, sizeof got, got);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return strcmp(got, face) == 0;
}

class Fonts : public testing::Test {
 protected:
  TestFolder folder{"fonts"};
  std::string font = folder / "orvex-test-sans.ttf";
  void SetUp() override {
    fresh_run_state();
    run_state.is_nt = 1;
    ASSERT_TRUE(write_bytes(font, renamed_font()));
  }
  void TearDown() override {
    RemoveFontResourceA(font.c_str());
    delete_value(HKEY_LOCAL_MACHINE, orvex::FONTS_KEY_NT, VALUE);
    delete_value(HKEY_LOCAL_MACHINE, orvex::FONTS_KEY_9X, VALUE);
    release_run_state();
  }
};

}  // namespace

TEST_F(Fonts, AnInstalledFontIsListedUnderItsOwnNameAndUsable) {
  char name[FONT_NAME_SIZE];
  read_font_name(font.c_str(), name);
  EXPECT_STREQ(name, FACE);
  EXPECT_FALSE(face_listed(FACE));

  EXPECT_TRUE(install_font(font.c_str()));
  EXPECT_EQ(read_text(HKEY_LOCAL_MACHINE, orvex::FONTS_KEY_NT, VALUE), "orvex-test-sans.ttf");
  EXPECT_TRUE(face_listed(FACE));
  EXPECT_TRUE(face_available(FACE));

  remove_font(font.c_str());
  EXPECT_EQ(read_text(HKEY_LOCAL_MACHINE, orvex::FONTS_KEY_NT, VALUE), "<missing>");
  EXPECT_FALSE(face_listed(FACE));
}

TEST_F(Fonts, WindowsBeforeNtListsFontsUnderItsOwnKey) {
  HKEY key;
  DWORD made = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, orvex::FONTS_KEY_9X, 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, &made),
            ERROR_SUCCESS);
  RegCloseKey(key);
  run_state.is_nt = 0;
  EXPECT_TRUE(install_font(font.c_str()));
  EXPECT_EQ(read_text(HKEY_LOCAL_MACHINE, orvex::FONTS_KEY_9X, VALUE), "orvex-test-sans.ttf");
  EXPECT_EQ(read_text(HKEY_LOCAL_MACHINE, orvex::FONTS_KEY_NT, VALUE), "<missing>");
  remove_font(font.c_str());
  EXPECT_EQ(read_text(HKEY_LOCAL_MACHINE, orvex::FONTS_KEY_9X, VALUE), "<missing>");
  if (made == REG_CREATED_NEW_KEY) RegDeleteKeyA(HKEY_LOCAL_MACHINE, orvex::FONTS_KEY_9X);
}

TEST_F(Fonts, RefusedFontsAndFontsNotLoaded) {
  std::string whole = read_bytes(font);
  ASSERT_TRUE(write_bytes(font, name_only_font()));
  char name[FONT_NAME_SIZE];
  read_font_name(font.c_str(), name);
  EXPECT_STREQ(name, FACE);
  EXPECT_FALSE(install_font(font.c_str()));
  EXPECT_EQ(read_text(HKEY_LOCAL_MACHINE, orvex::FONTS_KEY_NT, VALUE), "<missing>");

  // The value of a font the system does not have loaded goes all the same.
  ASSERT_TRUE(write_bytes(font, whole));
  HKEY key;
  ASSERT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, orvex::FONTS_KEY_NT, &key), ERROR_SUCCESS);
  RegSetValueExA(key, VALUE, 0, REG_SZ, (const BYTE*)"orvex-test-sans.ttf", 19);
  RegCloseKey(key);
  remove_font(font.c_str());
  EXPECT_EQ(read_text(HKEY_LOCAL_MACHINE, orvex::FONTS_KEY_NT, VALUE), "<missing>");

  // Not a font at all: no name, nothing listed.
  ASSERT_TRUE(write_bytes(font, "plain text"));
  read_font_name(font.c_str(), name);
  EXPECT_STREQ(name, "");
  read_font_name((folder / "missing.ttf").c_str(), name);
  EXPECT_STREQ(name, "");
}
