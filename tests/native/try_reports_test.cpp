// The pure parts of orvex-build try: reading regedit's exports and Wine's
// shortcuts, comparing snapshots without what Wine changes by itself, the
// answers a user going on gives, the publisher's script.
#include <gtest/gtest.h>

#include "try/changes.h"
#include "try/registry_export.h"
#include "try/report.h"
#include "try/shell_link.h"
#include "try/text_forms.h"
#include "try/walk.h"

using namespace orvex::build;

namespace {

// An export as regedit writes it: UTF-16LE with its byte order mark.
std::string utf16_export(const std::string& text) {
  std::string bytes = "\xFF\xFE";
  // A zero high byte after each char makes valid UTF-16 as long as the text is ASCII.
  for (char c : text) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// "hex(7):..." of the strings, each ended by a zero, then the list's zero.
std::string multi_sz(const std::vector<std::string>& strings) {
  std::string data = "hex(7):";
  auto byte = [&](unsigned char b) {
    static const char* digits = "0123456789abcdef";
    // The prefix is seven characters long, so a longer string already holds a byte and needs a
    // comma before the next.
    if (data.size() > 7) data += ',';
    data += digits[b >> 4];
    data += digits[b & 15];
  };
  // A list of just "a" becomes hex(7):61,00,00,00,00,00. An empty string adds only its own 00,00,
  // so in the middle of a list it looks like the end of it.
  for (const std::string& s : strings) {
    for (char c : s) byte(c), byte(0);
    byte(0), byte(0);
  }
  byte(0), byte(0);
  return data;
}

// A failed read is recorded but does not stop the test, which goes on with whatever the tree then
// holds.
RegistryTree parse(const std::string& text) {
  RegistryTree tree;
  EXPECT_TRUE(read_registry_export(utf16_export(text), &tree));
  return tree;
}

}  // namespace

TEST(TryRegistryExport, ReadsKeysValuesAndContinuedData) {
  RegistryTree tree = parse(
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Orvex]\r\n"
      "@=\"default\"\r\n"
      "\"Folder\"=\"C:\\\\Program Files\\\\Orvex \\\"Demo\\\"\"\r\n"
      "\"Size\"=dword:0000002a\r\n"
      "\"Long\"=hex:01,02,\\\r\n  03,04\r\n"
      "\"Trail\"=\"C:\\\\\"\r\n"
      "\r\n[HKEY_CURRENT_USER\\Software\\Orvex\\Empty]\r\n");
  // This comes first because a subscript adds a missing key as an empty one. Without the count,
  // the check on the key Empty would pass even if that key had never been read.
  ASSERT_EQ(tree.size(), 2u);
  const RegistryValues& v = tree["HKEY_CURRENT_USER\\Software\\Orvex"];
  // The value written as @ is stored under the empty name, and data keeps the export's own form,
  // quotes and escapes included, until readable_data turns it into text.
  EXPECT_EQ(v.at(""), "\"default\"");
  EXPECT_EQ(readable_data(v.at("Folder")), "\"C:\\Program Files\\Orvex \"Demo\"\"");
  EXPECT_EQ(v.at("Long"), "hex:01,02,03,04") << "a value continued over two lines is one";
  EXPECT_EQ(v.at("Trail"), "\"C:\\\\\"") << "a string that ends in a backslash is not continued";
  EXPECT_TRUE(tree["HKEY_CURRENT_USER\\Software\\Orvex\\Empty"].empty());
  EXPECT_EQ(short_key("HKEY_CURRENT_USER\\Software\\Orvex"), "HKCU\\Software\\Orvex");

  RegistryTree none;
  // These are plain bytes that did not go through utf16_export, so there is neither a byte order
  // mark nor the editor's heading.
  EXPECT_FALSE(read_registry_export("not an export", &none));
}

// The number in brackets after hex is the registry type: 2 is an expandable string, 7 a list of
// strings, b a 64-bit number with its low byte first. The bytes 25,00,78,00,25,00,00,00 are %x% in
// UTF-16 and an ending zero, which is not shown.
TEST(TryRegistryExport, ShowsDataAsAReaderWantsIt) {
  struct Case {
    const char* data;
    const char* shown;
  } cases[] = {
      {"dword:0000002a", "dword 42"},
      {"hex(2):25,00,78,00,25,00,00,00", "expand \"%x%\""},
      {"hex(7):61,00,00,00,62,00,00,00,00,00", "multi \"a\" \"b\""},
      {"hex(b):01,00,00,00,00,00,00,00", "qword 1"},
      {"hex:de,ad", "hex de ad"},
  };
  for (const Case& c : cases) EXPECT_EQ(readable_data(c.data), c.shown) << c.data;
  std::string text;
  EXPECT_TRUE(text_data("hex(2):25,00,78,00,25,00,00,00", &text));
  EXPECT_EQ(text, "%x%");
  // A number is no text, so text_data refuses it, though readable_data can show it.
  EXPECT_FALSE(text_data("dword:00000001", &text));
}

TEST(TryRegistryExport, ReadsWhatTheNextRestartDeletesAndMoves) {
  // The value is a flat list of pairs, source then destination, so four strings make two renames.
  // The empty string is an entry of its own here: a reader that stopped at the first empty one
  // would lose the second pair.
  RegistryTree tree;
  tree["HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Session Manager"]
      ["PendingFileRenameOperations"] =
          multi_sz({"\\??\\C:\\t\\_uninst1.exe", "", "\\??\\C:\\a.$$A", "!\\??\\C:\\a.dll"});
  std::vector<PendingRename> p = pending_renames(tree);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].source, "C:\\t\\_uninst1.exe");
  EXPECT_EQ(p[0].destination, "") << "an empty destination deletes";
  EXPECT_EQ(p[1].source, "C:\\a.$$A");
  EXPECT_EQ(p[1].destination, "C:\\a.dll");
}

TEST(TryChanges, ReportsWhatTheSetupDidAndNothingWineDoes) {
  const std::string fonts =
      "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
  const std::string list =
      "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
  const std::string session =
      "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Session Manager";
  Snapshot before, after;
  // The last number is the time, 1 in the first snapshot and 2 in the second.
  before.files["C:\\windows"] = {FileState::folder, 0, 1};
  before.files["C:\\windows\\win.ini"] = {FileState::file, 10, 1};
  before.files["C:\\old.txt"] = {FileState::file, 3, 1};
  after.files["C:\\windows"] = {FileState::folder, 0, 2};  // a folder's time is no change
  after.files["C:\\windows\\win.ini"] = {FileState::file, 12, 2};
  after.files["C:\\Program Files\\X\\x.exe"] = {FileState::file, 5, 2};
  after.files["C:\\users\\u\\Desktop\\X.lnk"] = {FileState::file, 5, 2};
  after.files["C:\\users\\u\\Temp\\~ox1\\_uninst1.exe"] = {FileState::file, 5, 2};

  // The same font name has a host path before and a bare file name after. The report must show it
  // as added, not as changed from the host's file.
  before.registry[fonts]["Mono (TrueType)"] = "\"Z:\\\\usr\\\\share\\\\fonts\\\\mono.ttf\"";
  after.registry[fonts]["Mono (TrueType)"] = "\"mono.ttf\"";
  before.registry["HKEY_CURRENT_USER\\Software\\Wine\\Fonts"]["A"] = "\"1\"";
  after.registry["HKEY_CURRENT_USER\\Software\\Wine\\Fonts"]["A"] = "\"2\"";
  // A subscript alone adds a key without values, which is how this test makes empty keys.
  after.registry["HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Video\\{1}"];
  after.registry["HKEY_LOCAL_MACHINE\\Hardware\\DEVICEMAP\\VIDEO"]["\\Device\\Video0"] = "\"x\"";
  // The key stands in both snapshots, so it is not new. Its value is not expected among the
  // changed values either; pending_renames reads it further down.
  before.registry[session];
  after.registry[session]["PendingFileRenameOperations"] =
      multi_sz({"\\??\\C:\\users\\u\\Temp\\~ox1\\_uninst1.exe", ""});
  after.registry[list];  // the user's list, new and empty
  after.registry[list + "\\X"]["DisplayName"] = "\"X\"";
  before.registry["HKEY_CURRENT_USER\\Software\\X"]["Folder"] = "\"C:\\\\a\"";
  after.registry["HKEY_CURRENT_USER\\Software\\X"]["Folder"] = "\"C:\\\\b\"";

  Changes c = compare(before, after);
  std::vector<std::string> files;
  for (const FileChange& f : c.files) files.push_back(change_line(f));
  // Added, removed and changed files share one list in byte order of their paths, in which the
  // capital P of Program Files comes before the o of old.txt.
  EXPECT_EQ(files,
            (std::vector<std::string>{
                "+ C:\\Program Files\\X\\x.exe", "- C:\\old.txt", "+ C:\\users\\u\\Desktop\\X.lnk",
                "+ C:\\users\\u\\Temp\\~ox1\\_uninst1.exe", "~ C:\\windows\\win.ini"}));
  ASSERT_EQ(c.keys.size(), 1u) << "Wine's keys and the empty list are left out";
  EXPECT_EQ(change_line(c.keys[0]),
            "+ HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\X");
  std::vector<std::string> values;
  for (const ValueChange& v : c.values) values.push_back(change_line(v));
  EXPECT_EQ(values,
            (std::vector<std::string>{
                "+ HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\X: DisplayName "
                "= \"X\"",
                "~ HKCU\\Software\\X: Folder = \"C:\\a\" -> \"C:\\b\"",
                "+ HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts: Mono (TrueType) "
                "= \"mono.ttf\""}))
      << "the host's font that Wine listed is not counted as removed";
  // The entry comes back with the full name of its root key, while change_line shortens it to
  // HKCU.
  EXPECT_EQ(added_uninstall_entries(c), (std::vector<std::string>{list + "\\X"}));

  std::vector<ChangeGroup> groups = group_changes(c);
  // An unknown name gives empty changes, so a renamed group shows up as a wrong count.
  auto group = [&](const char* name) {
    for (const ChangeGroup& g : groups)
      if (std::string(g.name) == name) return g.changes;
    return Changes();
  };
  EXPECT_EQ(group("shortcuts").files.size(), 1u);
  EXPECT_EQ(group("fonts").values.size(), 1u);
  EXPECT_EQ(group("uninstall_entry").keys.size(), 1u);
  EXPECT_EQ(group("registry").values.size(), 1u);
  // Five files changed; the shortcut on the desktop went to its own group, which leaves four.
  EXPECT_EQ(group("files").files.size(), 4u);

  // This edits c in place. The groups were made before it and still count the uninstaller's copy;
  // made afterwards, the files group would hold three.
  drop_pending_deletions(pending_renames(after.registry), &c);
  EXPECT_EQ(c.files.size(), 4u) << "the uninstaller's copy goes at the next restart";
  after.files = before.files;
  after.registry = before.registry;
  EXPECT_TRUE(compare(before, after).empty());
}

namespace {

void put16(std::string* b, uint32_t v) {
  *b += (char)(v & 0xFF);
  *b += (char)(v >> 8 & 0xFF);
}
// Low half first gives little-endian order: 0x4C becomes 4C 00 00 00.
void put32(std::string* b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
// The count is in characters, not bytes, and takes in a zero the caller put at the end of the
// text. "/go" is written as 03 00 and six bytes.
void counted(std::string* b, const std::string& text) {
  put16(b, (uint32_t)text.size());
  for (char c : text) *b += c, *b += '\0';
}

// A shortcut as Wine's IShellLink saves one: an item id list, link info
// with the ANSI local path, and Unicode counted strings whose count takes
// in the ending zero (the working folder's here).
std::string wine_shortcut() {
  std::string b;
  put32(&b, 0x4C);
  b += std::string(16, '\x01');                 // class id
  put32(&b, 0x01 | 0x02 | 0x10 | 0x20 | 0x80);  // id list, link info, folder, arguments, Unicode
  // Pads to the header's fixed 76 bytes. Size, class id and flags take 24 so far, so 52 zeros
  // follow and the fields they cover read as 0.
  b += std::string(0x4C - b.size(), '\0');
  // Four bytes of list follow: one item whose size of 2 covers just the size field, then the zero
  // that ends the list. The length is passed because the literal holds zeros.
  put16(&b, 4);
  b += std::string("\x02\x00\x00\x00", 4);
  std::string path = "C:\\Program Files\\X\\x.exe";
  std::string info;
  put32(&info, 0);  // size, filled in below
  put32(&info, 0x1C);
  put32(&info, 0x01);
  put32(&info, 0x1C);                        // volume id
  put32(&info, 0x1C + 4);                    // local base path
  put32(&info, 0);                           // network
  // The seven fields take 28 bytes and the volume id 4, so the path starts at 32. With its 24
  // characters and zero it ends before 57, where the empty suffix is a single zero.
  put32(&info, 0x1C + 4 + path.size() + 1);  // common path suffix
  put32(&info, 4);                           // the volume id's size alone
  info += path + '\0' + '\0';
  // Setting the low byte is enough while the block stays below 256 bytes; here it is 58.
  info[0] = (char)info.size();
  b += info;
  counted(&b, std::string("C:\\Program Files\\X") + '\0');
  counted(&b, "/go");
  return b;
}

}  // namespace

TEST(TryShellLink, ReadsTheTargetItsFolderAndArguments) {
  ShellLink link;
  std::string why;
  ASSERT_TRUE(read_shell_link(wine_shortcut(), &link, &why)) << why;
  EXPECT_EQ(link.target, "C:\\Program Files\\X\\x.exe");
  EXPECT_EQ(link.folder, "C:\\Program Files\\X") << "no zero kept from the count";
  EXPECT_EQ(link.arguments, "/go");

  std::string whole = wine_shortcut();
  // The cuts fall inside the header, right after the id list's count, inside the link info, which
  // starts at 0x52, and in the middle of the arguments at the end.
  for (size_t cut : {(size_t)10, (size_t)0x4E, (size_t)0x60, whole.size() - 3}) {
    EXPECT_FALSE(read_shell_link(whole.substr(0, cut), &link, &why)) << "cut at " << cut;
    EXPECT_FALSE(why.empty());
  }
}

TEST(TryWalk, AnswersAsAUserGoingOnAndTakesAScriptWithoutStart) {
  // One counter serves all rows, so their order matters: retry,cancel is answered with retry twice
  // and with cancel the third time, which keeps a step that goes on failing from being repeated
  // for ever.
  int retries = 0;
  struct Case {
    const char* buttons;
    const char* answer;
  } cases[] = {{"yes,no", "yes"},          {"ok", "ok"},
               {"ok,cancel", "ok"},        {"abort,retry,ignore", "ignore"},
               {"retry,cancel", "retry"},  {"retry,cancel", "retry"},
               {"retry,cancel", "cancel"}, {"-", ""}};
  for (const Case& c : cases) EXPECT_EQ(choose_answer(c.buttons, &retries), c.answer) << c.buttons;

  std::vector<std::string> commands;
  std::string why;
  ASSERT_TRUE(read_walk_script("# cancel\r\n\r\nwait-page 3\r\n  click bar:2\nanswer yes\n",
                               &commands, &why))
      << why;
  // The comment and the blank line are gone and both kinds of line ending are accepted, but the
  // blanks in front of click are kept.
  EXPECT_EQ(commands, (std::vector<std::string>{"wait-page 3", "  click bar:2", "answer yes"}));
  // The command is refused wherever it stands, also after a valid one as in the first script.
  for (const char* bad : {"wait-wizard\nstart setup.exe\n", "attach 12\n"}) {
    commands.clear();
    EXPECT_FALSE(read_walk_script(bad, &commands, &why)) << bad;
    EXPECT_NE(why.find("try starts the setup itself"), std::string::npos) << why;
  }
  EXPECT_FALSE(read_walk_script("type page:1004 C:\\\xE4\xB8\xAD\n", &commands, &why))
      << "a character Windows-1252 lacks";
}

TEST(TryTextForms, ConvertsBetweenTheDriversLinesAndUtf8) {
  EXPECT_EQ(driver_unescape("a\\\\b\\n\\\"c\\x41"), "a\\b\n\"cA");
  std::string ansi;
  ASSERT_TRUE(utf8_to_ansi("\xE2\x82\xAC \xC3\xA4", &ansi));  // euro sign, a umlaut
  EXPECT_EQ(ansi, "\x80 \xE4");
  EXPECT_EQ(ansi_to_utf8(ansi), "\xE2\x82\xAC \xC3\xA4");
  // The bytes are the units D83D and DE00, a surrogate pair that must join into the one character
  // U+1F600, four bytes in UTF-8. The length is passed because the third byte is zero.
  EXPECT_EQ(utf16le_to_utf8(std::string("\x3D\xD8\x00\xDE", 4)), "\xF0\x9F\x98\x80");
}
