#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "base/path_ops.h"

namespace {

struct Parsed {
  Switches s;
  char source[PATH_SIZE];
};

// Parses `text` over the values a run starts with: its own file as the
// source, the launch option on.
void parse(const char* text, Parsed& out) {
  memset(&out, 0, sizeof out);
  strcpy(out.source, "C:\\own\\setup.exe");
  out.s.launch_at_end = 1;
  out.s.source_path = out.source;
  parse_command_line(text, out.s);
}

}  // namespace

TEST(ParseCommandLine, Table) {
  struct Case {
    const char* text;
    int resume, temp_copy, unchanged, no_relaunch, damaged, launch;
    const char* source;
  } cases[] = {
      {nullptr, 0, 0, 0, 0, 0, 1, "C:\\own\\setup.exe"},
      {"", 0, 0, 0, 0, 0, 1, "C:\\own\\setup.exe"},
      {"/B2", 2, 0, 0, 0, 0, 1, "C:\\own\\setup.exe"},
      {"/B12", 12, 0, 0, 0, 0, 1, "C:\\own\\setup.exe"},
      {"/B123", 12, 0, 0, 0, 0, 1, "C:\\own\\setup.exe"},
      {"/B", 0, 0, 0, 0, 0, 1, "C:\\own\\setup.exe"},
      {"/B0", 0, 0, 0, 0, 0, 1, "C:\\own\\setup.exe"},
      {"/B 2", 0, 0, 0, 0, 0, 1, "C:\\own\\setup.exe"},
      {"/B2 /B", 0, 0, 0, 0, 0, 1, "C:\\own\\setup.exe"},  // the last one holds
      {"/b7x/H", 7, 0, 0, 1, 0, 1, "C:\\own\\setup.exe"},
      {"/del", 0, 1, 0, 0, 0, 1, "C:\\own\\setup.exe"},
      {"-DEL", 0, 1, 0, 0, 0, 1, "C:\\own\\setup.exe"},
      {"/DELETE", 0, 1, 0, 0, 0, 1, "C:\\own\\setup.exe"},
      {"/dEl", 0, 1, 0, 0, 0, 1, "C:\\own\\setup.exe"},
      {"/D", 0, 0, 0, 0, 0, 1, "C:\\own\\setup.exe"},
      {"/DE", 0, 0, 0, 0, 0, 1, "C:\\own\\setup.exe"},
      {"/DX /F", 0, 0, 1, 0, 0, 1, "C:\\own\\setup.exe"},
      {"/Sd:\\setup.exe", 0, 0, 0, 0, 0, 1, "d:\\setup.exe"},
      {"/S d:\\setup.exe", 0, 0, 0, 0, 0, 1, "d:\\setup.exe"},
      {"/S   d:\\setup.exe /H", 0, 0, 0, 1, 0, 1, "d:\\setup.exe"},
      {"/S\"d:\\my setup\\setup.exe\" /DEL", 0, 1, 0, 0, 0, 1, "d:\\my setup\\setup.exe"},
      {"/S \"d:\\a-b/c\\setup.exe\"/N", 0, 0, 0, 0, 0, 0, "d:\\a-b/c\\setup.exe"},
      {"/S\"d:\\open quote", 0, 0, 0, 0, 0, 1, "d:\\open quote"},
      {"/S", 0, 0, 0, 0, 0, 1, ""},
      {"/F/H", 0, 0, 1, 1, 0, 1, "C:\\own\\setup.exe"},
      {"x /F", 0, 0, 0, 0, 0, 1, "C:\\own\\setup.exe"},
      {"/F x /H", 0, 0, 1, 0, 0, 1, "C:\\own\\setup.exe"},
      {"/RX", 0, 0, 0, 0, 0, 1, "C:\\own\\setup.exe"},
      {"/R", 0, 0, 0, 0, 1, 1, "C:\\own\\setup.exe"},
      {"/R /N", 0, 0, 0, 0, 1, 0, "C:\\own\\setup.exe"},
      {"/R/N", 0, 0, 0, 0, 0, 0, "C:\\own\\setup.exe"},  // /R wants a space; /N still counts
      {"  -n -h", 0, 0, 0, 1, 0, 0, "C:\\own\\setup.exe"},
      {"/K /Zed /H", 0, 0, 0, 1, 0, 1, "C:\\own\\setup.exe"},
      {"/", 0, 0, 0, 0, 0, 1, "C:\\own\\setup.exe"},
      {"/F /", 0, 0, 1, 0, 0, 1, "C:\\own\\setup.exe"},
      {"\"C:\\own\\setup.exe\" /F", 0, 0, 0, 0, 0, 1, "C:\\own\\setup.exe"},
  };
  for (const Case& c : cases) {
    Parsed p;
    parse(c.text, p);
    const char* shown = c.text ? c.text : "(null)";
    EXPECT_EQ(p.s.resume_language_number, c.resume) << shown;
    EXPECT_EQ(p.s.is_temp_copy, c.temp_copy) << shown;
    EXPECT_EQ(p.s.register_unchanged, c.unchanged) << shown;
    EXPECT_EQ(p.s.no_relaunch, c.no_relaunch) << shown;
    EXPECT_EQ(p.s.accept_damaged, c.damaged) << shown;
    EXPECT_EQ(p.s.launch_at_end, c.launch) << shown;
    EXPECT_STREQ(p.source, c.source) << shown;
  }
}

// The command lines the engine writes for its copies read back as meant
// (the program's own name, in quotes, is not part of what it parses), with
// what a copy keeps of a silent run, and one that does not fit is refused
// rather than cut.
TEST(ParseCommandLine, WhatTheEngineWritesForItsCopies) {
  const char copy[] = "C:\\Temp Folder\\_inst3.exe";
  char line[COPY_COMMAND_SIZE];
  Parsed plain;
  parse("", plain);
  ASSERT_TRUE(
      compose_relaunch_command(line, sizeof line, copy, "E:\\Disk One\\setup.exe", plain.s));
  EXPECT_STREQ(line, "\"C:\\Temp Folder\\_inst3.exe\" /S\"E:\\Disk One\\setup.exe\" /DEL");
  Parsed p;
  parse(line + sizeof copy + 1, p);
  EXPECT_STREQ(p.source, "E:\\Disk One\\setup.exe");
  EXPECT_EQ(p.s.is_temp_copy, 1);

  Parsed no_launch;
  parse("/N", no_launch);
  ASSERT_TRUE(compose_resume_command(line, sizeof line, copy, 16, no_launch.s));
  EXPECT_STREQ(line, "\"C:\\Temp Folder\\_inst3.exe\" /B16 /DEL /N");
  parse(line + sizeof copy + 1, p);
  EXPECT_EQ(p.s.resume_language_number, 16);
  EXPECT_EQ(p.s.is_temp_copy, 1);
  EXPECT_EQ(p.s.launch_at_end, 0);
  ASSERT_TRUE(compose_resume_command(line, sizeof line, copy, 1, plain.s));
  EXPECT_STREQ(line, "\"C:\\Temp Folder\\_inst3.exe\" /B1 /DEL");

  // A silent run: the copy that goes on at once keeps the mode, the folder,
  // the language and the log; the one after the restart the mode and the log.
  Parsed silent;
  parse("/Q /T \"D:\\My Apps\\Demo\" /I2 /L C:\\setup.log", silent);
  ASSERT_TRUE(compose_relaunch_command(line, sizeof line, copy, "E:\\setup.exe", silent.s));
  EXPECT_STREQ(
      line,
      "\"C:\\Temp Folder\\_inst3.exe\" /S\"E:\\setup.exe\" /DEL /Q /T\"D:\\My Apps\\Demo\" "
      "/I2 /L\"C:\\setup.log\"");
  parse(line + sizeof copy + 1, p);
  EXPECT_EQ(p.s.silent_mode, SILENT_QUIET);
  EXPECT_STREQ(p.s.target_dir, "D:\\My Apps\\Demo");
  EXPECT_EQ(p.s.start_language_number, 2);
  EXPECT_STREQ(p.s.log_path, "C:\\setup.log");
  ASSERT_TRUE(compose_resume_command(line, sizeof line, copy, 2, silent.s));
  EXPECT_STREQ(line, "\"C:\\Temp Folder\\_inst3.exe\" /B2 /DEL /Q /L\"C:\\setup.log\"");
  // What the run refuses, the copy refuses too: an empty folder, no language.
  parse("/P /T \"\" /I0", silent);
  ASSERT_TRUE(compose_relaunch_command(line, sizeof line, copy, "E:\\setup.exe", silent.s));
  EXPECT_STREQ(line, "\"C:\\Temp Folder\\_inst3.exe\" /S\"E:\\setup.exe\" /DEL /P /T\"\" /I");
  parse(line + sizeof copy + 1, p);
  EXPECT_EQ(p.s.silent_mode, SILENT_PROGRESS);
  EXPECT_EQ(p.s.target_given, 1);
  EXPECT_STREQ(p.s.target_dir, "");
  EXPECT_EQ(p.s.start_language_number, -1);

  std::string longest(PATH_SIZE - 1, 'p');
  Parsed full;
  parse(("/Q /T" + longest + " /L" + longest + " /I99").c_str(), full);
  EXPECT_TRUE(
      compose_relaunch_command(line, sizeof line, longest.c_str(), longest.c_str(), full.s));
  char small[40];
  EXPECT_FALSE(compose_relaunch_command(small, sizeof small, copy, "E:\\setup.exe", plain.s));
  EXPECT_EQ(strlen(small), sizeof small - 1) << "still terminated";
  EXPECT_FALSE(compose_resume_command(small, 10, copy, 1, plain.s));
}

// The switches of silent runs: the mode (the last one holds), the folder
// and the log in the path syntax of /S, dropped whole when they do not fit
// (a cut one would name another place), and the language number.
TEST(ParseCommandLine, SilentSwitches) {
  std::string long_path = "C:\\" + std::string(300, 'x');
  struct Case {
    std::string text;
    int mode, language, target_given;
    const char* target;
    int log_given;
    const char* log;
  } cases[] = {
      {"/Q", SILENT_QUIET, 0, 0, "", 0, ""},
      {"-p", SILENT_PROGRESS, 0, 0, "", 0, ""},
      {"/Q /P", SILENT_PROGRESS, 0, 0, "", 0, ""},
      {"/P/Q/H", SILENT_QUIET, 0, 0, "", 0, ""},
      {"/T C:\\Apps /L \"C:\\log files\\setup.log\"", 0, 0, 1, "C:\\Apps", 1,
       "C:\\log files\\setup.log"},
      {"/T\"C:\\Some Folder\"/Q", SILENT_QUIET, 0, 1, "C:\\Some Folder", 0, ""},
      {"/T", 0, 0, 1, "", 0, ""},
      {"/T " + long_path + " /Q", SILENT_QUIET, 0, 1, "", 0, ""},
      {"/L \"" + long_path + "\" /Q", SILENT_QUIET, 0, 0, "", 1, ""},
      {"/I2", 0, 2, 0, "", 0, ""},
      {"/I 12 /Q", SILENT_QUIET, 12, 0, "", 0, ""},
      {"/I99", 0, 99, 0, "", 0, ""},
      {"/I0", 0, -1, 0, "", 0, ""},
      {"/I100", 0, -1, 0, "", 0, ""},
      {"/I99999999999", 0, -1, 0, "", 0, ""},
      {"/I /Q", SILENT_QUIET, -1, 0, "", 0, ""},
      {"/Ix", 0, -1, 0, "", 0, ""},
  };
  for (const Case& c : cases) {
    Parsed p;
    parse(c.text.c_str(), p);
    EXPECT_EQ(p.s.silent_mode, c.mode) << c.text;
    EXPECT_EQ(p.s.start_language_number, c.language) << c.text;
    EXPECT_EQ(p.s.target_given, c.target_given) << c.text;
    EXPECT_STREQ(p.s.target_dir, c.target) << c.text;
    EXPECT_EQ(p.s.log_given, c.log_given) << c.text;
    EXPECT_STREQ(p.s.log_path, c.log) << c.text;
  }
}

// A path longer than the buffer is cut to 259 bytes and terminated, and
// the switches after it are still read.
TEST(ParseCommandLine, ALongSourcePathIsCutAndTheRestStillRead) {
  for (bool quoted : {false, true}) {
    std::string path = "C:\\" + std::string(400, quoted ? ' ' : 'p');
    std::string line = "/S" + (quoted ? "\"" + path + "\"" : path) + " /H";
    Parsed p;
    parse(line.c_str(), p);
    EXPECT_EQ(strlen(p.source), PATH_SIZE - 1) << quoted;
    EXPECT_EQ(std::string(p.source), path.substr(0, PATH_SIZE - 1)) << quoted;
    EXPECT_EQ(p.s.no_relaunch, 1) << quoted;
  }
}

// Mutations of command lines, each parsed from a buffer of its exact size
// (AddressSanitizer sees any read past its end): the parse always ends with
// the number in range and the source path terminated inside its buffer.
TEST(ParseCommandLine, MutatedLinesStayInBounds) {
  const char* seeds[] = {"/B12 /DEL /N", "/S\"d:\\a b\\setup.exe\" /DEL",
                         "-f-h/r /S x",  "/D/E/L/S",
                         "/S \"",        "/B9/B",
                         "/R",           "/"};
  const char alphabet[] = "/-\" BbDdEeLlFHNRSs019x\\:\x80\xff";
  uint32_t state = 12345;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string line = seeds[next() % (sizeof seeds / sizeof *seeds)];
    int edits = 1 + next() % 6;
    for (int e = 0; e < edits; ++e) {
      uint32_t at = line.empty() ? 0 : next() % (line.size() + 1);
      char c = alphabet[next() % (sizeof alphabet - 1)];
      switch (next() % 4) {
        case 0:
          line.insert(at, 1, c);
          break;
        case 1:
          if (at < line.size()) line.erase(at, 1);
          break;
        case 2:
          if (at < line.size()) line[at] = c;
          break;
        default:
          line.insert(at, std::string(next() % 300, c));
          break;
      }
    }
    std::vector<char> exact(line.begin(), line.end());
    exact.push_back(0);
    std::vector<char> source(PATH_SIZE, 'z');
    source[0] = 0;
    Switches s = {};
    s.source_path = source.data();
    parse_command_line(exact.data(), s);
    ASSERT_GE(s.resume_language_number, 0) << line;
    ASSERT_LE(s.resume_language_number, 99) << line;
    ASSERT_NE(memchr(source.data(), 0, PATH_SIZE), nullptr) << line;
  }
}
