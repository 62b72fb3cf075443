/*
 * Checks the string work on Windows paths around installing: temporary names beside a destination,
 * shortened paths, the point where a walk over folders starts, and whether a name stays inside its
 * folder. The functions that edit a path do so in the caller's buffer, so those cases are first
 * copied into local arrays. Only text is compared; the paths need not exist.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/path_ops.h"
#include "engine/install_paths.h"

// Only a dot behind the last backslash starts an extension: C:\a.b\readme gains the suffix at its
// end, and archive.tar.gz loses just .gz.
TEST(ReplaceExtension, TemporaryNamesBesideTheDestination) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:\\Apps\\app.dll", "C:\\Apps\\app.$$A"},
      {"C:\\Apps\\license", "C:\\Apps\\license.$$A"},
      {"C:\\a.b\\readme", "C:\\a.b\\readme.$$A"},
      {"C:\\a.b\\archive.tar.gz", "C:\\a.b\\archive.tar.$$A"},
      {"readme", "readme.$$A"},
      {"D:\\SETUP.EXE", "D:\\SETUP.$$A"},
  };
  for (const Case& c : cases) {
    char path[260];
    strcpy(path, c.path);
    EXPECT_TRUE(replace_extension(path, sizeof path, TEMP_SUFFIX)) << c.path;
    EXPECT_STREQ(path, c.expected);
  }
}

TEST(ReplaceExtension, RefusesWhatDoesNotFit) {
  char path[12] = "C:\\abcdefg";  // 10 characters: the suffix needs 4 more
  EXPECT_FALSE(replace_extension(path, sizeof path, TEMP_SUFFIX));
  EXPECT_STREQ(path, "C:\\abcdefg");
  // The length of the result is what counts: .D01 takes the place of .txt, so 10 characters and
  // the zero need 11 of the 12 bytes.
  char fits[12] = "C:\\abc.txt";
  EXPECT_TRUE(replace_extension(fits, sizeof fits, ".D01"));
  EXPECT_STREQ(fits, "C:\\abc.D01");
}

// The letters A to Z allow 26 names for one destination. After Z the call fails and leaves the
// name as it was.
TEST(NextTempName, RaisesTheLastLetterUpToZ) {
  char name[] = "app.$$A";
  ASSERT_TRUE(next_temp_name(name));
  EXPECT_STREQ(name, "app.$$B");
  char last[] = "app.$$Z";
  EXPECT_FALSE(next_temp_name(last));
  EXPECT_STREQ(last, "app.$$Z");
}

// The maximum is a goal, not a bound: with abcd in the middle the text shrinks only from 31 to 30
// characters although 10 were asked for. abc is as long as the three dots, so replacing it would
// gain nothing and the text stays.
TEST(ShortenPath, KeepsHeadAndTail) {
  struct Case {
    const char* text;
    size_t maximum;
    const char* expected;
  } cases[] = {
      {"C:\\Program Files\\Some Folder\\Sub\\file.txt", 30, "C:\\Program Files\\...\\file.txt"},
      {"C:\\short\\file.txt", 30, "C:\\short\\file.txt"},  // not longer
      {"C:file-name-longer-than-the-maximum.txt", 10, "C:file-name-longer-than-the-maximum.txt"},
      {"C:\\a-very-long-single-folder-name.txt", 10, "C:\\a-very-long-single-folder-name.txt"},
      {"C:\\abc\\long-file-name-here.txt", 10, "C:\\abc\\long-file-name-here.txt"},  // 3 between
      {"C:\\abcd\\long-file-name-here.txt", 10, "C:\\...\\long-file-name-here.txt"},
      {"\\\\server\\share\\folder\\deeper\\file.txt", 28, "\\\\server\\share\\...\\file.txt"},
  };
  for (const Case& c : cases) {
    char text[260];
    strcpy(text, c.text);
    shorten_path(text, c.maximum);
    EXPECT_STREQ(text, c.expected) << c.text;
    EXPECT_LE(strlen(text), strlen(c.text));
  }
}

TEST(FolderWalkStart, AfterTheRoot) {
  struct Case {
    const char* path;
    size_t start;
    bool absolute;
  } cases[] = {
      {"C:\\A\\B\\", 3, true},
      {"d:\\", 3, true},
      {"\\\\server\\share\\A\\", 15, true},
      {"\\\\server\\share", 14, true},
      {"\\\\server", 8, true},
      {"\\A\\B\\", 1, false},
      {"rel\\A\\", 4, false},
      {"C:rel\\", 6, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(folder_walk_start(c.path), c.start) << c.path;
    EXPECT_EQ(is_absolute_path(c.path), c.absolute) << c.path;
  }
}

// A part such as ".." is refused wherever it stands, without working out where the path ends:
// bin\.. would only lead back to the folder, yet it fails. The colon cases cover drives and NTFS
// streams. An empty name is accepted for a folder only.
TEST(StaysInside, NamesThatClimbOutOrNameNoFile) {
  struct Case {
    const char* name;
    bool folder;
    bool inside;
  } cases[] = {
      {"readme.txt", false, true},
      {"bin\\app.exe", false, true},
      {"bin/app.exe", false, true},
      {".\\bin\\.\\app.exe", false, true},  // "." stays put
      {"bin\\\\app.exe", false, true},      // a doubled separator inside too
      {"bin\\", true, true},
      {"", true, true},                    // the folder itself
      {"v1.2..3\\a..b.txt", false, true},  // dots inside a name are no climb
      {"..\\evil.txt", false, false},
      {"bin\\..\\..\\evil.txt", false, false},
      {"bin/../../evil.txt", false, false},
      {".\\..\\evil.txt", false, false},
      {"bin\\..", true, false},
      {"...\\evil.txt", false, false},
      {".. \\evil.txt", false, false},  // Windows drops the trailing space
      {"\\Windows\\evil.txt", false, false},
      {"/etc/evil.txt", false, false},
      {"\\\\server\\share\\evil.txt", false, false},
      {"C:\\evil.txt", false, false},
      {"C:evil.txt", false, false},
      {"bin\\file.txt:stream", false, false},
      {"", false, false},  // names that are no file
      {".", false, false},
      {"..", false, false},
      {"bin\\", false, false},
      {"bin/", false, false},
      {"bin\\.", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stays_inside(c.name, c.folder), c.inside)
        << '"' << c.name << "\" folder " << c.folder;
}
