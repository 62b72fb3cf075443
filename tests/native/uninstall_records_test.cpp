/*
 * Checks the bytes of uninstall records, the flags stored in them and the rules for shortcut
 * paths, mostly with tables of cases. File records are composed into a RecordBuffer and read back
 * through Reader, whose calls must follow the order of writing: folder, name, flags. The shortcut
 * tests compare the strings left in a caller's buffer. Throughout, what does not fit must be
 * refused and not shortened.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "orvex/items.h"
#include "orvex/uninstall_format.h"
#include "system/uninstall_records.h"

using namespace orvex;

namespace {

// Reads counted strings back from a composed record.
struct Reader {
  // p moves on with each read and end is one past the last byte used, so the two are equal once a
  // record has been read completely.
  const uint8_t* p;
  const uint8_t* end;
  std::string counted() {
    EXPECT_LE(p + 2, end);
    // The count is a u16 with its low byte first: readme.txt is preceded by 0A 00.
    size_t n = p[0] | (p[1] << 8);
    p += 2;
    EXPECT_LE(p + n, end);
    std::string s((const char*)p, n);
    p += n;
    return s;
  }
  uint8_t byte() { return *p++; }
};

}  // namespace

TEST(UninstallRecords, FileRecordRelativeToTheUninstallerFolder) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"C:\\Apps\\Demo\\readme.txt", ".", "readme.txt"},
      {"C:\\Apps\\Demo\\Data\\Sub\\x.dat", ".\\Data\\Sub", "x.dat"},
      {"c:\\apps\\DEMO\\bin\\app.exe", ".\\bin", "app.exe"},  // letter case ignored
      {"C:\\Windows\\Fonts\\demo.ttf", "C:\\Windows\\Fonts", "demo.ttf"},
      {"C:\\Apps\\Demo\\data\\cache\\", ".\\data", "cache"},  // a folder item
      {"C:\\Apps\\Demo\\data\\", ".", "data"},
      {"C:\\Apps\\Demolition\\a.txt", "C:\\Apps\\Demolition", "a.txt"},
      {"C:\\Apps\\Demo", "C:\\Apps", "Demo"},  // the folder itself is not below it
  };
  for (const Case& c : cases) {
    uint8_t bytes[RECORD_BUFFER_SIZE];
    RecordBuffer b{bytes, sizeof bytes, 0, false};
    // The base folder is passed with its ending backslash. C:\Apps\Demolition therefore does not
    // count as below it, and neither does C:\Apps\Demo itself; both keep a full folder path.
    ASSERT_TRUE(compose_file_record(b, c.path, "C:\\Apps\\Demo\\", 0x05)) << c.path;
    Reader r{bytes, bytes + b.used};
    EXPECT_EQ(r.counted(), c.folder) << c.path;
    EXPECT_EQ(r.counted(), c.name) << c.path;
    EXPECT_EQ(r.byte(), 0x05);
    EXPECT_EQ(r.p, r.end);
  }
}

TEST(UninstallRecords, CountedStringsAndBounds) {
  uint8_t bytes[16];
  RecordBuffer b{bytes, sizeof bytes, 0, false};
  put_counted(b, "", 0);
  put_counted(b, "abc", 3);
  EXPECT_FALSE(b.overflow);
  EXPECT_EQ(std::string((char*)bytes, b.used), std::string("\0\0\3\0abc", 7)) << "empty is 00 00";
  // A record that does not fit is refused whole, never cut.
  RecordBuffer small{bytes, 9, 0, false};
  // The nine bytes hold the first string, two for the count and four for C:\S, but the name alone
  // would need seven more.
  EXPECT_FALSE(compose_shortcut_record(small, 1, "C:\\S", "", "a.lnk"));
  EXPECT_TRUE(small.overflow);
  std::string big(70000, 'x');
  uint8_t large[80000];
  RecordBuffer huge{large, sizeof large, 0, false};
  // The buffer of 80000 has room for the text, so the overflow comes from the count, which ends at
  // 65535.
  put_counted(huge, big.c_str(), big.size());
  EXPECT_TRUE(huge.overflow) << "longer than a u16 can count";
}

TEST(UninstallRecords, FlagsFromItemFields) {
  // The flags are independent of each other, as the last row shows by expecting three at once. A
  // registered item is to be unregistered unless flags2 marks it as a registry file or a type
  // library.
  struct Case {
    uint32_t flags, flags2, kind;
    uint8_t expected;
  } cases[] = {
      {0, 0, DEST_INSTALL_DIR, 0},
      {ITEM_SHARED, 0, DEST_SHARED, UNINSTALL_SHARED},
      {ITEM_SHARED, 0, DEST_INSTALL_DIR, 0},  // no counter in the own folder
      {0, 0, DEST_FONTS, UNINSTALL_FONT},
      {ITEM_REGISTER, 0, DEST_SHARED, UNINSTALL_UNREGISTER},
      {ITEM_REGISTER, ITEM2_REG_FILE, DEST_INSTALL_DIR, 0},
      {ITEM_REGISTER, ITEM2_TYPE_LIBRARY, DEST_INSTALL_DIR, 0},
      {ITEM_CHECK_IN_USE | ITEM_SHARED | ITEM_REGISTER, 0, DEST_WINDOWS,
       UNINSTALL_CHECK_IN_USE | UNINSTALL_SHARED | UNINSTALL_UNREGISTER},
  };
  for (const Case& c : cases)
    EXPECT_EQ(uninstall_file_flags(c.flags, c.flags2, c.kind), c.expected)
        << std::hex << c.flags << " " << c.flags2 << " " << c.kind;
}

TEST(ShortcutRules, ShowCommands) {
  EXPECT_EQ(show_command(0), 1);  // SW_SHOWNORMAL
  EXPECT_EQ(show_command(1), 7);  // SW_SHOWMINNOACTIVE
  EXPECT_EQ(show_command(2), 3);  // SW_SHOWMAXIMIZED
  // A value past the known ones falls back to the normal window.
  EXPECT_EQ(show_command(3), 1);
}

TEST(ShortcutRules, ShortcutPathsFitOrAreRefused) {
  struct Case {
    const char* special;
    const char* sub;
    const char* path;  // null: refused
    size_t folder_length;
  } cases[] = {
      {"C:\\Menu\\Programs", "", "C:\\Menu\\Programs\\Demo.lnk", 17},
      {"C:\\Menu\\Programs", "Demo", "C:\\Menu\\Programs\\Demo\\Demo.lnk", 22},
      {"C:\\Menu\\Programs\\", "Tools\\Extra\\", "C:\\Menu\\Programs\\Tools\\Extra\\Demo.lnk", 29},
      {"C:\\", "", "C:\\Demo.lnk", 3},
  };
  for (const Case& c : cases) {
    char out[260];
    size_t folder = 0;
    ASSERT_TRUE(compose_shortcut_path(out, sizeof out, c.special, c.sub, strlen(c.sub), "Demo.lnk",
                                      &folder))
        << c.special;
    EXPECT_STREQ(out, c.path);
    EXPECT_EQ(folder, c.folder_length) << c.path;
  }
  // 259 bytes fit with the terminator; 260 are refused, never cut.
  std::string special = "C:\\" + std::string(246, 'm');  // 249 bytes, then "\" and the name
  char out[260];
  size_t folder = 0;
  EXPECT_TRUE(compose_shortcut_path(out, sizeof out, special.c_str(), "", 0, "Demo1.lnk", &folder));
  EXPECT_EQ(strlen(out), 259u);
  EXPECT_FALSE(
      compose_shortcut_path(out, sizeof out, special.c_str(), "", 0, "Demo12.lnk", &folder));
  // With a subfolder the sum is 249 + 1 + 3 + 1 + 5 = 259, which just fits; one more letter in the
  // name makes 260.
  EXPECT_TRUE(compose_shortcut_path(out, sizeof out, special.c_str(), "Sub", 3, "a.lnk", &folder));
  EXPECT_FALSE(
      compose_shortcut_path(out, sizeof out, special.c_str(), "Sub", 3, "ab.lnk", &folder));
}

TEST(ShortcutRules, SavedFolderAndExtension) {
  struct Case {
    const char* saved;
    const char* shortcut;
    const char* expected;
  } cases[] = {
      {"", "C:\\M\\Demo.lnk", ""},
      {"C:\\M\\Demo.lnk", "C:\\M\\Demo.lnk", ""},
      {"c:\\m\\demo.LNK", "C:\\M\\Demo.lnk", ""},  // the same path in another case
      {"C:\\Users\\All\\M\\Demo.lnk", "C:\\M\\Demo.lnk", "C:\\Users\\All\\M"},
      {"C:\\Users\\All\\M\\Other.lnk", "C:\\M\\Demo.lnk", ""},  // another name
      {"Demo.lnk", "C:\\M\\Demo.lnk", ""},                      // not longer than the name
  };
  for (const Case& c : cases) {
    char out[260];
    saved_folder(out, sizeof out, c.saved, c.shortcut, 5, "Demo.lnk");
    EXPECT_STREQ(out, c.expected) << c.saved;
  }
  // The saved extension is taken over only if it is no longer than the present one, so the text
  // never grows in its buffer: .pif replaces .lnk, .longer does not. A saved path without an
  // extension changes nothing.
  struct Extension {
    const char* shortcut;
    const char* saved;
    const char* expected;
  } extensions[] = {
      {"C:\\M\\Demo.lnk", "C:\\M\\Demo.pif", "C:\\M\\Demo.pif"},
      {"C:\\M\\Demo.lnk", "C:\\M\\Demo.l", "C:\\M\\Demo.l"},
      {"C:\\M\\Demo.lnk", "C:\\M\\Demo.longer", "C:\\M\\Demo.lnk"},  // longer: kept
      {"C:\\M.d\\Demo", "C:\\M.d\\Demo.lnk", "C:\\M.d\\Demo"},  // a dot of a folder is no extension
      {"C:\\M\\Demo.lnk", "C:\\M.d\\Demo", "C:\\M\\Demo.lnk"},
  };
  for (const Extension& e : extensions) {
    char shortcut[260];
    // correct_extension changes the text in place, so it gets a writable copy and not the literal.
    strcpy(shortcut, e.shortcut);
    correct_extension(shortcut, e.saved);
    EXPECT_STREQ(shortcut, e.expected) << e.saved;
  }
}
