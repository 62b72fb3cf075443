/*
 * Checks how command lines for started programs are put together and how the paths behind them are
 * sorted into installer packages, documents, folders and web addresses. The compose functions
 * write into a buffer of a given size and refuse what doesn't fit, leaving an empty string. A
 * Windows Installer package takes two steps: its parameters are composed first and then passed on
 * as the parameters of msiexec.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/program_lines.h"

TEST(ProgramLines, CommandLinesAndMsiParameters) {
  char out[COMMAND_LINE_SIZE];
  // Only the program gets quotes. Parameters go in as they are, so a caller has to quote a path
  // with spaces itself.
  ASSERT_TRUE(compose_command_line(out, sizeof out, "C:\\Prog\\tool.exe", "C:\\Prog\\data.ini"));
  EXPECT_STREQ(out, "\"C:\\Prog\\tool.exe\" C:\\Prog\\data.ini");
  // Empty and null parameters both leave out the separating space.
  ASSERT_TRUE(compose_command_line(out, sizeof out, "C:\\Prog\\tool.exe", ""));
  EXPECT_STREQ(out, "\"C:\\Prog\\tool.exe\"");
  ASSERT_TRUE(compose_command_line(out, sizeof out, "regedit", nullptr));
  EXPECT_STREQ(out, "\"regedit\"");

  // msiexec's whole line for a package with parameters.
  char parameters[COMMAND_LINE_SIZE];
  ASSERT_TRUE(compose_msi_parameters(parameters, sizeof parameters, "D:\\App\\setup.msi", "/qb"));
  ASSERT_TRUE(compose_command_line(out, sizeof out, "msiexec", parameters));
  EXPECT_STREQ(out, "\"msiexec\" /i \"D:\\App\\setup.msi\" /qb");
  ASSERT_TRUE(compose_msi_parameters(parameters, sizeof parameters, "D:\\setup.msi", ""));
  EXPECT_STREQ(parameters, "/i \"D:\\setup.msi\"");
}

TEST(ProgramLines, WhatDoesNotFitIsRefusedWhole) {
  // 519 characters and the terminator fill the buffer; one more is refused.
  std::string program(100, 'p');
  // The 3 stands for the two quotes and the space: 100 + 3 + 416 makes 519.
  std::string fits(COMMAND_LINE_SIZE - 1 - program.size() - 3, 'a');
  char out[COMMAND_LINE_SIZE];
  ASSERT_TRUE(compose_command_line(out, sizeof out, program.c_str(), fits.c_str()));
  EXPECT_EQ(std::strlen(out), COMMAND_LINE_SIZE - 1);
  std::string over = fits + "a";
  EXPECT_FALSE(compose_command_line(out, sizeof out, program.c_str(), over.c_str()));
  // A refusal empties the buffer, so that no shortened command line can be run by mistake.
  EXPECT_STREQ(out, "");
  EXPECT_FALSE(compose_command_line(out, sizeof out, std::string(600, 'p').c_str(), nullptr));
  EXPECT_STREQ(out, "");

  std::string package = "C:\\" + std::string(505, 'x') + ".msi";  // 512 characters
  EXPECT_TRUE(compose_msi_parameters(out, sizeof out, package.c_str(), ""));
  // "/i " and two quotes bring the 512 characters to 517, which fits; " /qn" would make it 521,
  // over the 519 allowed.
  EXPECT_FALSE(compose_msi_parameters(out, sizeof out, package.c_str(), "/qn"));
  EXPECT_STREQ(out, "");

  char small[8];
  EXPECT_FALSE(compose_document_command(small, sizeof small, "open.exe", "C:\\a.txt"));
  EXPECT_STREQ(small, "");
  EXPECT_FALSE(folder_of(small, sizeof small, "C:\\long-folder\\a.txt"));
  EXPECT_STREQ(small, "");
}

TEST(ProgramLines, PackagesOfWindowsInstaller) {
  // The last four characters decide, in any case, so "msi" without its dot and ".msix" are no
  // packages.
  struct Case {
    const char* path;
    bool msi;
  } cases[] = {
      {"D:\\App\\setup.msi", true},
      {"D:\\App\\SETUP.MsI", true},
      {"a.msi", true},
      {".msi", true},
      {"msi", false},
      {"D:\\setup.msix", false},
      {"D:\\setup.exe", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_msi_package(c.path), c.msi) << c.path;
}

TEST(ProgramLines, DocumentsTypesAndFolders) {
  struct Extension {
    const char* path;
    const char* extension;
  } extensions[] = {
      {"C:\\App\\readme.txt", ".txt"},
      {"C:\\App\\archive.tar.gz", ".gz"},
      {"C:\\App\\README", "."},
      {"C:\\My.App\\README", "."},  // the folder's dot names no file type
      {"C:\\My.App\\notes.doc", ".doc"},
      {"readme.txt", ".txt"},
  };
  for (const Extension& c : extensions)
    EXPECT_STREQ(document_extension(c.path), c.extension) << c.path;

  // The backslash before the file name goes, except at a drive root: "C:\" must not become "C:",
  // which means the drive's current folder.
  struct Folder {
    const char* path;
    const char* folder;  // null: none
  } folders[] = {
      {"C:\\App\\Docs\\readme.txt", "C:\\App\\Docs"},
      {"C:\\readme.txt", "C:\\"},
      {"\\\\server\\share\\readme.txt", "\\\\server\\share"},
      {"readme.txt", nullptr},
  };
  for (const Folder& c : folders) {
    char out[260];
    EXPECT_EQ(folder_of(out, sizeof out, c.path), c.folder != nullptr) << c.path;
    EXPECT_STREQ(out, c.folder ? c.folder : "") << c.path;
  }

  // The scheme counts only at the start and in any case; "http" further inside a path means
  // nothing.
  EXPECT_TRUE(is_web_address("http://example.org/"));
  EXPECT_TRUE(is_web_address("HTTPS://example.org/"));
  EXPECT_FALSE(is_web_address("ftp://example.org/"));
  EXPECT_FALSE(is_web_address("C:\\http\\a.txt"));
}

TEST(ProgramLines, FileTypeCommandsCutAtThePlaceholder) {
  // The command is cut at the placeholder and whatever follows is dropped, such as "/new". A space
  // and the path are then added, which gives two spaces where the command already had one. The
  // quotes around the placeholder go with it, and a path with spaces gets new ones.
  struct Case {
    const char* command;
    const char* path;
    const char* expected;  // null: refused
  } cases[] = {
      {"notepad.exe \"%1\"", "C:\\DOCS\\README.TXT", "notepad.exe  C:\\DOCS\\README.TXT"},
      {"notepad.exe %1", "C:\\A.TXT", "notepad.exe  C:\\A.TXT"},
      {"\"C:\\Viewer\\view.exe\" /open \"%1\" /new", "C:\\A.TXT",
       "\"C:\\Viewer\\view.exe\" /open  C:\\A.TXT"},
      {"viewer.exe %1 \"%1\"", "C:\\A.TXT", "viewer.exe %1  C:\\A.TXT"},  // the quoted one first
      {"viewer.exe", "C:\\A.TXT", "viewer.exe C:\\A.TXT"},  // the path once, at the end
      {"viewer.exe \"%1\"", "C:\\My Docs\\a.txt", "viewer.exe  \"C:\\My Docs\\a.txt\""},
      {"", "C:\\A.TXT", nullptr},
  };
  for (const Case& c : cases) {
    char out[COMMAND_LINE_SIZE];
    EXPECT_EQ(compose_document_command(out, sizeof out, c.command, c.path), c.expected != nullptr)
        << c.command;
    EXPECT_STREQ(out, c.expected ? c.expected : "") << c.command;
  }
}
