// orvex-uidriver.exe against the stand-in wizard (tests/uidriver/driver_target.cpp),
// which keeps the window contract of the engine's wizard.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>

#include "driver_support.h"
#include "test_support.h"

namespace {

std::string start_target(const char* arguments) {
  return "start " + build_path(ORVEX_BIN_DIR) + "\\orvex-uidriver-target.exe " + arguments;
}

// The process id of "ok start PID" (0 when there is none).
DWORD started_pid(const DriverRun& run) {
  // The prefix has 9 characters, so the number is read from right behind it: "ok start 312" gives
  // 312.
  for (const std::string& line : run.lines)
    if (line.rfind("ok start ", 0) == 0) return strtoul(line.c_str() + 9, nullptr, 10);
  return 0;
}

// A process id that cannot be opened counts as ended. One that still opens gets up to 10 seconds,
// so a program that is just closing passes too.
bool process_ended(DWORD pid) {
  HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!p) return true;
  bool ended = WaitForSingleObject(p, 10000) == WAIT_OBJECT_0;
  CloseHandle(p);
  return ended;
}

// A PNG decoded to rows of R, G, B; false with the reason when it is not a
// valid 8-bit RGB PNG.
struct Picture {
  // `rgb` holds the rows from the top down without padding, so pixel (x, y) starts at 3 * (y *
  // width + x): in a picture 500 wide, pixel (2, 1) starts at byte 1506.
  uint32_t width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

// The bytes go through unsigned char because a plain char may be signed, and 0xF4 would then
// spread ones over the higher bytes. The bytes 00 00 01 F4 give 500. The caller makes sure that
// four bytes are there.
uint32_t be32(const std::string& s, size_t at) {
  return (uint32_t)(unsigned char)s[at] << 24 | (uint32_t)(unsigned char)s[at + 1] << 16 |
         (uint32_t)(unsigned char)s[at + 2] << 8 | (unsigned char)s[at + 3];
}

// Works in three steps: walk the chunks and join the image data, inflate it, then undo the row
// filters. Each failure stores its reason in `why` before returning false, and the size in
// `picture` may be set by then.
bool read_png(const std::string& path, Picture* picture, std::string* why) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (png.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) != 0) return *why = "no PNG signature", false;
  std::string data;
  bool ended = false;
  // A chunk takes 12 bytes besides its body: length, type and CRC, 4 each. The condition
  // guarantees those 12, so the subtraction in the length check below cannot wrap.
  for (size_t at = 8; at + 12 <= png.size() && !ended;) {
    uint32_t length = be32(png, at);
    if (length > png.size() - at - 12) return *why = "a chunk runs past the end", false;
    std::string type = png.substr(at + 4, 4), body = png.substr(at + 8, length);
    // The CRC covers the type and the body but not the length field, hence the start at `at` + 4
    // and the 4 extra bytes.
    uint32_t crc = (uint32_t)crc32(0, (const Bytef*)png.data() + at + 4, length + 4);
    if (crc != be32(png, at + 8 + length)) return *why = "bad CRC in " + type, false;
    if (type == "IHDR") {
      picture->width = be32(body, 0);
      picture->height = be32(body, 4);
      // The five bytes are bit depth 8, colour type 2 (RGB), then compression, filter method and
      // interlace, each 0. The explicit length 5 is needed because a C string would end at the
      // first zero.
      if (body.compare(8, 5, std::string("\x08\x02\x00\x00\x00", 5)) != 0)
        return *why = "not 8-bit RGB without interlace", false;
    }
    // The chunks carry pieces of one zlib stream, which can be split anywhere, so they are joined
    // before inflating.
    if (type == "IDAT") data += body;
    ended = type == "IEND";
    at += 12 + length;
  }
  if (!ended) return *why = "no IEND", false;
  const size_t stride = 3 * (size_t)picture->width;
  // Each row has one filter byte before its pixels: 500 x 370 needs 370 * 1501 = 555370 bytes.
  std::vector<unsigned char> raw(picture->height * (stride + 1));
  uLongf size = raw.size();
  // Too much data makes uncompress fail; too little succeeds with a smaller `size`, which the
  // second comparison catches.
  if (uncompress(raw.data(), &size, (const Bytef*)data.data(), data.size()) != Z_OK ||
      size != raw.size())
    return *why = "the image data does not inflate to its size", false;
  picture->rgb.assign(picture->height * stride, 0);
  for (size_t y = 0; y < picture->height; ++y) {
    unsigned char filter = raw[y * (stride + 1)];
    const unsigned char* in_row = &raw[y * (stride + 1) + 1];
    unsigned char* row = &picture->rgb[y * stride];
    const unsigned char* up = y ? row - stride : nullptr;
    for (size_t x = 0; x < stride; ++x) {
      // The neighbours are the same colour's bytes to the left, above, and above left, 0 outside
      // the picture. They are read from the decoded rows, so the order must stay top to bottom and
      // left to right.
      int a = x >= 3 ? row[x - 3] : 0, b = up ? up[x] : 0, c = up && x >= 3 ? up[x - 3] : 0;
      int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
      // Filter 4 takes the neighbour nearest to a + b - c, with ties going to a, then b. For a =
      // 100, b = 120, c = 110 the estimate is 110, the distances are 10, 10 and 0, and c is
      // chosen.
      int predicted = filter == 0            ? 0
                      : filter == 1          ? a
                      : filter == 2          ? b
                      : filter == 3          ? (a + b) / 2
                      : pa <= pb && pa <= pc ? a
                      : pb <= pc             ? b
                                             : c;
      if (filter > 4) return *why = "unknown row filter", false;
      // The sum wraps at 256, as the format defines it: 200 + 100 gives 44.
      row[x] = (unsigned char)(in_row[x] + predicted);
    }
  }
  return true;
}

// Counts pure red pixels and leaves blended edges out. The factor 3 turns bytes into pixels: 8 red
// ones in 100 pixels give 24 / 300 = 0.08. An empty picture gives 0 instead of a division by zero.
double red_share(const Picture& p) {
  size_t red = 0;
  for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
    red += p.rgb[i] == 255 && p.rgb[i + 1] == 0 && p.rgb[i + 2] == 0;
  return p.rgb.empty() ? 0 : 3.0 * red / p.rgb.size();
}

}  // namespace

// Each of the 22 commands answers with one line, so the whole output is compared in order. "type
// 1004 " with nothing behind the space empties the field, which disables Next again. The box is
// checked, unchecked and checked once more, so that both directions are exercised and the exit
// code shows the final state.
TEST(UiDriver, WalksTheWizardReadingTypingAndClicking) {
  DriverRun run = drive({start_target("7"),
                         "wait-wizard",
                         "page",
                         "text 1000",
                         "text banner:1046",
                         "state 1045",
                         "text bar:1",
                         "click 1",
                         "wait-page 3",
                         "state 1",
                         "type 1004 C:\\Orvex Demo\\x",
                         "text 1001",
                         "wait-enabled 1",
                         "type 1004 ",
                         "wait-state 1 disabled",
                         "type 1004 D:\\y",
                         "check 1015",
                         "uncheck 1015",
                         "state page:1015",
                         "check 1015",
                         "click 1",
                         "wait-exit"});
  ASSERT_EQ(run.code, 0) << run.output;
  std::vector<std::string> expected = {
      "ok start " + std::to_string(started_pid(run)),
      "ok wizard " + std::to_string(started_pid(run)),
      "ok page 0",
      // Line ends, quotes and backslashes stay on one line.
      "ok text 1000 Welcome to the \"target\".\\r\\nPress Next \\\\ go.",
      "ok text banner:1046 Welcome",
      "ok state 1045 enabled=0 visible=1 checked=0",
      "ok text bar:1 &Next >",
      "ok click 1",
      "ok page 3",
      "ok state 1 enabled=0 visible=1 checked=0",
      "ok type 1004 C:\\\\Orvex Demo\\\\x",
      // The owner heard the change: it mirrors the folder and enables Next.
      "ok text 1001 C:\\\\Orvex Demo\\\\x",
      "ok state 1 enabled=1 visible=1 checked=0",
      "ok type 1004 ",
      "ok state 1 enabled=0 visible=1 checked=0",
      "ok type 1004 D:\\\\y",
      "ok check 1015",
      "ok uncheck 1015",
      "ok state page:1015 enabled=1 visible=1 checked=0",
      "ok check 1015",
      "ok click 1",
      // 7, plus 1 for the box the owner saw checked.
      "ok exit 8",
  };
  EXPECT_EQ(run.lines, expected);
}

// Three ways of leaving lead to the same question: button 2, alt-f4 and escape. The first two are
// answered no, so the wizard must still be there for the next step; the last is accepted with
// enter.
TEST(UiDriver, AnswersMessageBoxesAndPressesKeys) {
  DriverRun run = drive({start_target("0"), "wait-wizard", "click 2", "wait-box", "answer no",
                         "page", "key enter", "wait-page 3", "key alt-f4", "wait-box", "answer no",
                         "key escape", "wait-box", "key enter", "wait-exit"});
  ASSERT_EQ(run.code, 0) << run.output;
  ASSERT_EQ(run.lines.size(), 15u) << run.output;
  const char* box = "ok box \"Target Setup\" yes,no Leave the target setup?";
  EXPECT_EQ(run.lines[3], box);
  EXPECT_EQ(run.lines[5], "ok page 0") << "no kept the wizard";
  EXPECT_EQ(run.lines[7], "ok page 3") << "enter pressed the default button";
  EXPECT_EQ(run.lines[9], box) << "alt-f4 asked";
  EXPECT_EQ(run.lines[12].rfind("ok box ", 0), 0u) << "escape asked: " << run.lines[12];
  EXPECT_EQ(run.lines[14], "ok exit 2") << "enter chose the box's default, yes";
}

// What a caller that decides step by step reads: the page, a box, the end
// with the programs still running, never a failure.
TEST(UiDriver, LooksWithoutWaitingOrFailing) {
  DriverRun run =
      drive({"cd C:\\windows", start_target("0"), "look", "wait-wizard", "look", "page-text",
             "click 2", "wait-box", "look", "answer yes", "wait-exit", "look"});
  ASSERT_EQ(run.code, 0) << run.output;
  ASSERT_EQ(run.lines.size(), 12u) << run.output;
  EXPECT_EQ(run.lines[0], "ok cd C:\\\\windows");
  // This look comes right after the start, when the window may or may not be up yet, so both
  // answers are right. The one after wait-wizard has a single right answer.
  EXPECT_TRUE(run.lines[2] == "ok look none" || run.lines[2] == "ok look page 0") << run.lines[2];
  EXPECT_EQ(run.lines[4], "ok look page 0");
  EXPECT_EQ(run.lines[5], "ok page-text Welcome to the \"target\".\\r\\nPress Next \\\\ go.")
      << "the page's texts without the banner's";
  EXPECT_EQ(run.lines[8], "ok look box \"Target Setup\" yes,no Leave the target setup?");
  // The 2 is the code of leaving through the question; looking after the program's end still
  // counts as success.
  EXPECT_EQ(run.lines[11], "ok look exit 2 0");
}

TEST(UiDriver, TellsAWizardPopupFromAMessageBox) {
  // In background mode the wizard is a dialog that the main window owns,
  // as a message box is.
  DriverRun run = drive({start_target("--popup 5"), "wait-wizard", "page", "click 1", "wait-page 3",
                         "click 2", "wait-box", "answer yes", "wait-exit"});
  ASSERT_EQ(run.code, 0) << run.output;
  ASSERT_EQ(run.lines.size(), 9u);
  EXPECT_EQ(run.lines[2], "ok page 0");
  EXPECT_EQ(run.lines[6], "ok box \"Target Setup\" yes,no Leave the target setup?");
  // Leaving gives 2, not the 5 passed at the start, so the box that was answered really was the
  // question.
  EXPECT_EQ(run.lines[8], "ok exit 2");
}

TEST(UiDriver, PhotographsTheWizardAndItsPage) {
  std::string dir = temp_dir();
  std::string wizard_png = dir + "orvex-uidriver-wizard.png",
              page_png = dir + "orvex-uidriver-page.png";
  std::string window_png = dir + "orvex-uidriver-window.png";
  // Pictures left by an earlier run would otherwise be read as if this run had taken them.
  for (const std::string& f : {wizard_png, page_png, window_png}) DeleteFileA(f.c_str());
  DriverRun run = drive({start_target("0"), "wait-wizard", "shot " + wizard_png,
                         "shot page " + page_png, "shot window OrvexClass " + window_png});
  ASSERT_EQ(run.code, 0) << run.output;
  ASSERT_EQ(run.lines.size(), 5u);
  // The stand-in asks for a 500 x 370 window: its main window, found by class too.
  for (size_t at : {2u, 4u}) {
    EXPECT_EQ(run.lines[at].rfind("ok shot ", 0), 0u);
    EXPECT_NE(run.lines[at].find(" 500x370"), std::string::npos) << run.lines[at];
  }

  struct Shot {
    std::string file;
    // Refers into `run.lines`, which must stay unchanged while the shots are checked.
    const std::string& line;
    bool banner;  // the red banner is in the picture
  } shots[] = {{wizard_png, run.lines[2], true},
               {page_png, run.lines[3], false},
               {window_png, run.lines[4], true}};
  for (const Shot& s : shots) {
    Picture picture;
    std::string why;
    ASSERT_TRUE(read_png(s.file, &picture, &why)) << s.file << ": " << why;
    std::string size = " " + std::to_string(picture.width) + "x" + std::to_string(picture.height);
    // Compares the end of the driver's line with the size decoded from the file, for instance "
    // 500x370".
    EXPECT_EQ(s.line.substr(s.line.size() - size.size()), size) << "the file holds what it says";
    if (s.banner)
      EXPECT_GT(red_share(picture), 0.08) << "the banner is missing from " << s.file;
    else
      EXPECT_EQ(red_share(picture), 0) << "the page picture shows more than the page";
    DeleteFileA(s.file.c_str());
  }
}

// check-layout measures in the program's own process: a page laid out well
// passes; the stand-in's faulty page shows each kind of fault.
TEST(UiDriver, ChecksTheLayoutOfTheShownWizard) {
  // Pages 0 and 3 are both measured, as they hold different controls: 6 on the first, 8 on the
  // second.
  DriverRun clean = drive({start_target("0"), "wait-page 0", "check-layout", "click bar:1",
                           "wait-page 3", "check-layout"});
  ASSERT_EQ(clean.code, 0) << clean.output;
  EXPECT_EQ(clean.lines[2], "ok check-layout 6 controls");
  EXPECT_EQ(clean.lines[5], "ok check-layout 8 controls");

  DriverRun faulty = drive({start_target("--faulty 0"), "wait-page 2", "check-layout"});
  EXPECT_EQ(faulty.code, 1);
  ASSERT_EQ(faulty.lines.size(), 3u) << faulty.output;
  const std::string& error = faulty.lines[2];
  EXPECT_EQ(error.rfind("error check-layout: ", 0), 0u) << error;
  for (const char* fault : {"1000 Static: its text needs ", "1001 RichEdit20A: its 2 lines need ",
                            "1016 Static and 1017 Static overlap in ",
                            "1002 Button and 1003 Button: radio buttons in different fonts",
                            "1005 Button: ", " runs past its parent's "})
    EXPECT_NE(error.find(fault), std::string::npos) << fault << " in " << error;
  // The screen listing behind the marker names controls whether faulty or not, so it is cut off
  // before looking for the banner's id.
  std::string faults = error.substr(0, error.find(" | screen: "));
  EXPECT_EQ(faults.find("1046"), std::string::npos) << "the banner is laid out well: " << faults;
}

TEST(UiDriver, AFailedWaitStopsTheRunShowsTheScreenAndEndsTheProgram) {
  // Page 5 is not reached, so the wait fails after its own 300 ms. The last "page" must leave no
  // line: three lines for four commands show that the run stopped.
  DriverRun run = drive({start_target("0"), "wait-wizard", "wait-page 5 300", "page"});
  EXPECT_EQ(run.code, 1);
  ASSERT_EQ(run.lines.size(), 3u) << "the run stops at the failure: " << run.output;
  const std::string& error = run.lines[2];
  EXPECT_EQ(error.rfind("error wait-page: page 0 shown; timed out after 300 ms | screen: ", 0), 0u)
      << error;
  for (const char* seen : {"OrvexClass \"Target Setup\"", "page=0",
                           "1000 RichEdit20A \"Welcome to the \\\"target\\\".\\r\\nPress Next",
                           "1045 Button \"< &Back\" disabled", "1 Button \"&Next >\"",
                           "process " /* still running when shown */})
    EXPECT_NE(error.find(seen), std::string::npos) << seen << " in " << error;
  // The id comes from the first line of the output, so the program's end can be checked from
  // outside the driver.
  DWORD pid = started_pid(run);
  ASSERT_NE(pid, 0u);
  EXPECT_TRUE(process_ended(pid)) << "the driver leaves the program it started running";
}

// Each case gets a driver run of its own, with a valid "timeout 10" after the bad command. A
// single line of output shows that the failure stopped the run before it.
TEST(UiDriver, RefusesBadCommandsWithoutCrashing) {
  struct Case {
    std::string command, error;
  } cases[] = {
      {"frobnicate 1", "error frobnicate: unknown command"},
      {std::string(20000, 'x'), "error " + std::string(40, 'x') + "...: unknown command"},
      {"text x1", "error text: not a control id: 'x1'"},
      {"click 70000", "error click: not a control id: '70000'"},
      {"type", "error type: which control?"},
      {"wait-page 3 soon", "error wait-page: not a time-out in milliseconds: 'soon'"},
      {"wait-state 1 purple", "error wait-state: not a state: 'purple'"},
      {"answer maybe", "error answer: answer ok, cancel, abort, retry, ignore, yes or no"},
      {"key space", "error key: key enter, escape or alt-f4"},
      {"timeout -5", "error timeout: a time-out in milliseconds, please"},
      {"wait-exit", "error wait-exit: no program started or attached"},
      {"attach 0x7fffff00", "error attach: no process"},
      {"start Z:\\no\\such\\program.exe", "error start: cannot start it"},
      {"cd Z:\\no\\such\\folder", "error cd: cannot enter it"},
      {"look now", "error look: no arguments expected"},
      {"shot window NoSuchClass x.png", "error shot: no window of class NoSuchClass shown"},
  };
  for (const Case& c : cases) {
    DriverRun run = drive({c.command, "timeout 10"});
    EXPECT_EQ(run.code, 1) << c.error;
    ASSERT_EQ(run.lines.size(), 1u) << run.output;
    // Compared as a beginning, because the screen listing follows the message, even where no
    // program was started.
    EXPECT_EQ(run.lines[0].rfind(c.error, 0), 0u) << run.lines[0];
    EXPECT_NE(run.lines[0].find(" | screen: "), std::string::npos) << run.lines[0];
  }
}

TEST(UiDriver, ReadsCommandsFromStandardInput) {
  // Commands from arguments first, then from "-": lines with CR LF, a
  // comment, a blank line and a last line without its line end.
  std::string script = temp_dir() + "orvex-uidriver-script.txt";
  HANDLE f = CreateFileA(script.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  // Written byte by byte as it stands, so the mixed line ends reach the driver. The comment and
  // the blank line must give no output: the start argument and four commands make five lines.
  // "answer yes" follows the click without a wait-box between them.
  std::string lines = "# leave at once\r\n\r\nwait-wizard\r\nclick 2\nanswer yes\nwait-exit";
  DWORD written = 0;
  WriteFile(f, lines.data(), (DWORD)lines.size(), &written, nullptr);
  // Opened without sharing, so it must be closed before cmd can read it.
  CloseHandle(f);
  std::string output;
  // cmd takes off the outer pair of quotes.
  int code =
      run_capture("cmd.exe /c \"" + quote_argument(driver()) + " " +
                      quote_argument(start_target("0")) + " - < " + quote_argument(script) + "\"",
                  &output, 90000);
  DeleteFileA(script.c_str());
  EXPECT_EQ(code, 0) << output;
  std::vector<std::string> got = split_lines(output);
  ASSERT_EQ(got.size(), 5u) << output;
  EXPECT_EQ(got[1].rfind("ok wizard ", 0), 0u);
  EXPECT_EQ(got[3], "ok answer yes");
  EXPECT_EQ(got[4], "ok exit 2");
}
