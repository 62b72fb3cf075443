// Each kind of project error names the file, the line and the key, fails the
// build, and leaves nothing on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "builder_support.h"

using namespace builder_test;
namespace fs = std::filesystem;

namespace {

std::string languages(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += "[[language]]\ncode = \"l" + std::to_string(i) + "\"\nbase = \"en\"\n";
  return s;
}

// A rule for a file that the tests create, put into a project so that its files section is in
// order. It ends with a newline and with the [[files]] entry still open, so a case may append
// further keys, such as kind = "custom", or a [files.shortcut] table that belongs to this entry.
// It adds two lines to the line numbers of whatever follows it.
const std::string FILES = "[[files]]\nsource = \"app.exe\"\n";

// `n` texts "<stem>0", "<stem>1", ... as a TOML list.
std::string names(const std::string& stem, int n) {
  // The separator goes in front of each item but the first, so no comma trails: names("F", 2)
  // gives ["F0", "F1"], and n = 0 gives [].
  std::string s = "[";
  for (int i = 0; i < n; ++i) s += (i ? ", \"" : "\"") + stem + std::to_string(i) + "\"";
  return s + "]";
}

// `n` rules that each give app.exe a shortcut in `folders` menu folders.
std::string shortcut_rules(int n, int folders) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += "[[files]]\nsource = \"app.exe\"\ndestination = \"d" + std::to_string(i) +
         "\"\n[files.shortcut]\nname = \"A.lnk\"\nmenu_folders = " + names("F", folders) + "\n";
  return s;
}

std::string controls(int n) {
  // The ids run from 0 to n - 1 without a repeat, and the whole list stays on one line, so the
  // error line is that of the controls key however long the list gets. The std::string around the
  // separator is needed because two character pointers cannot be added.
  std::string s = "[";
  for (int i = 0; i < n; ++i)
    s += std::string(i ? ", " : "") + "{ kind = \"static\", id = " + std::to_string(i) + " }";
  return s + "]";
}

// Opens the FIFO for writing after a while, so that a build waiting on it
// ends (and fails the test) instead of blocking forever.
class FifoRelease {
 public:
  // The thread starts in the initializer list and works on its own copy of the path, so the
  // argument may go away while it runs.
  explicit FifoRelease(const std::string& path)
      : thread_([this, path] {
          for (int tick = 0; !done_; ++tick) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Ticks 0 to 29 only sleep, so the first open comes after 31 sleeps, about 3.1
            // seconds. That must stay above the two seconds the test allows, or a build that
            // blocks on the FIFO could be released early enough to pass. Later ticks try again,
            // which also frees a build that opens the FIFO a second time.
            if (tick < 30) continue;
            // With O_NONBLOCK an open for writing fails at once when nobody reads the FIFO. A
            // blocking open would hang this thread, and with it the join in the destructor.
            // Closing straight away gives a waiting reader the end of the file.
            int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) close(fd);
          }
        }) {}
  ~FifoRelease() {
    // The flag has to be set before the join, because the loop ends on nothing else. The join then
    // waits for about one sleep of 100 ms at most. A std::thread destroyed while still joinable
    // would terminate the program.
    done_ = true;
    thread_.join();
  }

 private:
  // Declared before thread_ because members are initialized in the order of declaration: the
  // thread reads this flag as soon as it starts. It is atomic since the destructor writes it from
  // another thread.
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace

// Runs every project of the table in a folder of its own and looks for one error that has both the
// expected place and the expected text. Further errors beside it are accepted here; that a mistake
// gives a single message is tested in BuilderMessages.
TEST(BuilderErrors, EachClassNamesFileLineAndKey) {
  struct Case {
    const char* what;
    std::string toml;
    // Some texts hold computed numbers. For the default folder that is too long, "#Program
    // Files#\" stands for "C:\Program Files\", 17 bytes, and 250 letters follow, which makes the
    // 267 bytes of the message.
    const char* expected;  // a part of the message, after "project.toml:LINE:"
    // Counted from 1. A wrong value is reported at its key. When a required key is absent or a
    // whole rule is at fault, the line is that of the table's header: 1 for a missing
    // product.name, 8 for the third [[files]] entry that installs a.txt again.
    int line;
  } cases[] = {
      {"syntax", "[product\nname = \"X\"\n", "", 1},
      {"unknown key", "[product]\nname = \"X\"\n[wizard]\nwidht = 500\n" + FILES,
       "wizard.widht: unknown key (did you mean \"width\"?)", 4},
      {"unknown text name",
       "[product]\nname = \"X\"\n[[language]]\ncode = \"en\"\n[language.texts.welcome]\ntitel = "
       "\"Hi\"\n" +
           FILES,
       "language[0].texts.welcome.titel: unknown key (did you mean \"title\"?)", 6},
      {"missing product name", "[product]\ndefault_folder = \"C:\\\\X\"\n" + FILES,
       "product.name is required", 1},
      {"missing file", "[product]\nname = \"X\"\n\n[[files]]\nsource = \"missing.dll\"\n",
       "files[0].source: no such file", 5},
      {"pattern without match", "[product]\nname = \"X\"\n[[files]]\nsource = \"*.ocx\"\n",
       "files[0].source: the pattern \"*.ocx\" matches no file", 4},
      {"pattern escaping the payload",
       "[product]\nname = \"X\"\n[[files]]\nsource = \"../secret/*\"\n",
       "files[0].source: must stay inside the payload folder", 4},
      {"output escaping the project",
       "[product]\nname = \"X\"\n[build]\noutput = \"../setup.exe\"\n" + FILES,
       "build.output: must be a file name inside the project folder", 4},
      {"output climbing with a backslash",
       "[product]\nname = \"X\"\n[build]\noutput = \"..\\\\setup.exe\"\n" + FILES,
       "build.output: must be a file name inside the project folder", 4},
      {"output below the root of a drive",
       "[product]\nname = \"X\"\n[build]\noutput = \"\\\\setup.exe\"\n" + FILES,
       "build.output: must be a file name inside the project folder", 4},
      {"output on a drive", "[product]\nname = \"X\"\n[build]\noutput = \"C:setup.exe\"\n" + FILES,
       "build.output: must be a file name inside the project folder", 4},
      {"pattern climbing with a backslash",
       "[product]\nname = \"X\"\n[[files]]\nsource = \"..\\\\secret\\\\*\"\n",
       "files[0].source: must stay inside the payload folder", 4},
      {"payload on a Windows drive",
       "[product]\nname = \"X\"\n[build]\npayload = \"D:\\\\payload\"\n" + FILES,
       "build.payload: names a Windows drive, which this system does not have", 4},
      {"licence on a drive without a folder",
       "[product]\nname = \"X\"\n[[language]]\ncode = \"en\"\nlicence_file = \"C:licence.txt\"\n" +
           FILES,
       "language[0].licence_file: names a drive without a folder after it", 5},
      {"destination with ..",
       "[product]\nname = \"X\"\n[[files]]\nsource = \"app.exe\"\ndestination = \"..\\\\up\"\n",
       "files[0].destination: may not contain", 5},
      {"Windows device name",
       "[product]\nname = \"X\"\n[[files]]\nsource = \"app.exe\"\ndestination = \"bin\\\\aux\"\n",
       "files[0].destination: \"aux\" is the name of a Windows device", 5},
      {"product name as a folder name", "[product]\nname = \"A/B\"\n" + FILES,
       "product.name: the product name holds a character Windows does not allow", 2},
      {"17 languages", "[product]\nname = \"X\"\n" + languages(17) + FILES,
       "a package holds at most 16 languages", 51},
      {"wrong type", "[product]\nname = \"X\"\n[wizard]\nwidth = \"wide\"\n" + FILES,
       "wizard.width: must be a whole number", 4},
      {"out of range",
       "[product]\nname = \"X\"\n[build]\ncompression = \"zlib\"\nlevel = 13\n" + FILES,
       "build.level: must lie between 1 and 12", 5},
      {"default folder too long",
       "[product]\nname = \"X\"\ndefault_folder = \"#Program Files#\\\\" + std::string(250, 'a') +
           "\"\n" + FILES,
       "product.default_folder: the default folder becomes 267 bytes", 3},
      {"destination too long",
       "[product]\nname = \"X\"\n[[files]]\nsource = \"app.exe\"\ndestination = \"" +
           std::string(200, 'd') + "\\\\" + std::string(200, 'e') + "\\\\" + std::string(200, 'f') +
           "\"\n",
       "files[0]: the destination of", 3},
      {"unknown path variable",
       "[product]\nname = \"X\"\ndefault_folder = \"#Progam Files#\\\\X\"\n" + FILES,
       "unknown path variable #Progam Files#", 3},
      {"placeholder",
       "[product]\nname = \"X\"\n[[language]]\ncode = \"en\"\n[language.texts.general]\n"
       "access_denied = \"%s is %d\"\n" +
           FILES,
       "language[0].texts.general.access_denied: this text may hold at most one %s", 6},
      {"character outside the code page",
       "[product]\nname = \"X \xE6\x97\xA5\xE6\x9C\xAC\"\n" + FILES,
       "product.name: the character \"\xE6\x97\xA5\" cannot be written in code page 1252", 2},
      {"background title outside the code page",
       "[product]\nname = \"X\"\n[background]\ntitle = \"X \xE6\x97\xA5\"\n" + FILES,
       "background.title: the character \"\xE6\x97\xA5\" cannot be written in code page 1252", 4},
      {"background picture without its file",
       "[product]\nname = \"X\"\n[background]\npictures = [{ screen = [800, 600] }]\n" + FILES,
       "background.pictures[0]: a picture needs its file", 4},
      {"background screen size of one number",
       "[product]\nname = \"X\"\n[background]\npictures = [{ file = \"a.txt\", screen = [800] "
       "}]\n" +
           FILES,
       "background.pictures[0].screen: must be [width, height]", 4},
      {"licence page without text",
       "[product]\nname = \"X\"\n[[language]]\ncode = \"en\"\n"
       "page_sequence = [\"welcome\", \"licence\", \"installation\", \"finish\"]\n" +
           FILES,
       "the licence page has no text", 5},
      {"shortcut on many files",
       "[product]\nname = \"X\"\n[[files]]\nsource = \"*.txt\"\n"
       "[files.shortcut]\nname = \"Read me.lnk\"\n",
       "files[0]: shortcuts and programs to run name one file", 3},
      {"menu folder leading out of the menu",
       "[product]\nname = \"X\"\n" + FILES +
           "[files.shortcut]\nname = \"A.lnk\"\n"
           "menu_folders = [\"#Start Menu#\\\\..\\\\Escape\"]\n",
       "files[0].shortcut.menu_folders: \"#Start Menu#\\..\\Escape\": may not contain", 7},
      {"installed twice",
       "[product]\nname = \"X\"\n[[files]]\nsource = \"a.txt\"\n[[files]]\nsource = \"b.txt\"\n"
       "destination = \"\"\n[[files]]\nsource = \"sub/a.txt\"\n",
       "files[2]: \"a.txt\" (from sub/a.txt) is installed twice", 8},
      {"FIFO named", "[product]\nname = \"X\"\n[[files]]\nsource = \"pipe\"\n",
       "files[0].source: pipe is a FIFO (named pipe), not a regular file", 4},
      {"link to a device named", "[product]\nname = \"X\"\n[[files]]\nsource = \"null\"\n",
       "files[0].source: null is a symbolic link to a character device, not a regular file", 4},
      {"project file named", "[product]\nname = \"X\"\n[[files]]\nsource = \"project.toml\"\n",
       "files[0].source: project.toml is the project file; the build's own files are never packed",
       4},
      {"first part of 0 bytes",
       "[product]\nname = \"X\"\n[build]\nvolume_max = \"1MB\"\nfirst_part_max = 0\n" + FILES,
       "build.first_part_max: a part of 0 bytes holds nothing; leave the key out for no limit", 5},
      {"volumes of 0 bytes", "[product]\nname = \"X\"\n[build]\nvolume_max = \"0KiB\"\n" + FILES,
       "build.volume_max: a part of 0 bytes holds nothing", 4},
      {"custom folder climbing out",
       "[product]\nname = \"X\"\n" + FILES +
           "kind = \"custom\"\ncustom_folder = \"#Windows#\\\\..\\\\..\"\n",
       "files[0].custom_folder: may not contain \".\" or \"..\" folders", 6},
      {"custom folder climbing with slashes and dots",
       "[product]\nname = \"X\"\n" + FILES +
           "kind = \"custom\"\ncustom_folder = \"C:/Tools/.. \"\n",
       "files[0].custom_folder: may not contain", 6},
      {"65 menu folders of one shortcut",
       "[product]\nname = \"X\"\n" + FILES +
           "[files.shortcut]\nname = \"A.lnk\"\nmenu_folders = " + names("F", 65) + "\n",
       "files[0].shortcut.menu_folders: names 65 folders; a shortcut goes into at most 64", 7},
      {"1088 menu folders of the project", "[product]\nname = \"X\"\n" + shortcut_rules(17, 64),
       "files[16]: the shortcuts go into 1088 menu folders up to here; a project makes at most "
       "1024",
       99},
      {"double-size picture without its picture",
       "[product]\nname = \"X\"\n" + FILES + "[wizard.banner]\npicture_2x = \"p2.bmp\"\n",
       "wizard.banner.picture_2x: is the double-size variant of picture, which is not given", 6},
      {"double-size picture not of twice the size",
       "[product]\nname = \"X\"\n" + FILES +
           "[wizard.pages.welcome]\npanel_picture = \"p.bmp\"\npanel_picture_2x = \"p2.bmp\"\n",
       "p2.bmp is 8 x 5; a double-size variant of 4 x 3 must be 8 x 6", 7},
      {"dictionary above the engine's limit",
       "[product]\nname = \"X\"\n[build]\ncompression = \"lzma\"\ndictionary = \"128m\"\n" + FILES,
       "build.dictionary: must be from 4 KiB to 64 MiB", 5},
      {"solid blocks without lzma", "[product]\nname = \"X\"\n[build]\nsolid = true\n" + FILES,
       "build.solid: applies to compression = \"lzma\" alone", 4},
      {"solid as another word",
       "[product]\nname = \"X\"\n[build]\ncompression = \"lzma\"\nsolid = \"yes\"\n" + FILES,
       "build.solid: must be true, false or \"per-folder\"", 5},
      {"lzma level 10",
       "[product]\nname = \"X\"\n[build]\ncompression = \"lzma\"\nlevel = 10\n" + FILES,
       "build.level: must lie between 0 and 9", 5},
      {"257 controls on a page",
       "[product]\nname = \"X\"\n" + FILES + "[wizard.pages.welcome]\ncontrols = " + controls(257) +
           "\n",
       "wizard.pages.welcome.controls: holds 257 controls; a list holds at most 256", 6},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so that the check for setup.exe at the end of the loop cannot
    // see what an earlier case left.
    TempDir dir;
    write_file(dir / "app.exe", std::string("MZ program"));
    write_file(dir / "a.txt", std::string("a"));
    write_file(dir / "b.txt", std::string("b"));
    // Has the same file name as a.txt in another folder, so a rule without a destination puts both
    // in the same place. The "installed twice" case depends on it.
    write_file(dir / "sub/a.txt", std::string("a2"));
    write_file(dir / "p.bmp", bmp_file(4, 3));
    // Twice the width of p.bmp but one row short of twice its height (8 x 6), so just one
    // dimension is wrong.
    write_file(dir / "p2.bmp", bmp_file(8, 5));
    // A failed ASSERT leaves the whole test, not just this case. Without the FIFO the "FIFO named"
    // case would meet a missing file and report the wrong cause.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    // The link is created inside the project folder, but its target is a device, so the builder
    // has to look at what the link leads to and not only at the entry itself.
    fs::create_symlink("/dev/null", dir / "null");
    Built b = build_project(dir, c.toml);
    EXPECT_FALSE(b.ok) << c.what;
    ASSERT_FALSE(b.errors.empty()) << c.what;
    std::string prefix = dir / "project.toml:" + std::to_string(c.line) + ":";
    bool found = false;
    // rfind with position 0 can match only at the start of the message, so the place must come
    // first, while the expected text may stand anywhere in the message.
    for (const std::string& e : b.errors)
      found = found || (e.rfind(prefix, 0) == 0 && e.find(c.expected) != std::string::npos);
    EXPECT_TRUE(found) << c.what << ": expected \"" << prefix << "... " << c.expected
                       << "\", got:\n"
                       << b.all_errors();
    EXPECT_FALSE(fs::exists(dir / "setup.exe")) << c.what;
  }
}

// The project is one that builds in FailedBuildLeavesThePreviousSetupAlone, so the failure comes
// from the size given to write_stub and not from the project file.
TEST(BuilderErrors, EngineTooBigForTheMagicWindow) {
  TempDir dir;
  write_file(dir / "app.exe", std::string("MZ"));
  write_stub(dir, 200000);
  Built b = build_project(dir, "[product]\nname = \"X\"\n" + FILES);
  EXPECT_FALSE(b.ok);
  EXPECT_NE(b.all_errors().find("is too big"), std::string::npos) << b.all_errors();
  EXPECT_FALSE(fs::exists(dir / "setup.exe"));
}

TEST(BuilderErrors, FileOver2GiBIsRefusedBeforeReading) {
  TempDir dir;
  {
    FILE* f = std::fopen((dir / "huge.bin").c_str(), "wb");
    ASSERT_TRUE(f);
    std::fseek(f, 0x80000000L, SEEK_SET);  // sparse: nothing is written
    // Seeking past the end does not lengthen a file; this byte does. It lands at offset
    // 2147483648, so the file is 2147483649 bytes long, one more than 2 GiB, while taking up
    // hardly any disk space where the file system supports holes.
    std::fputc(0, f);
    // The byte may sit in the stream's buffer until now, so the file has to be closed before the
    // build asks for its size.
    std::fclose(f);
  }
  Built b = build_project(dir, "[product]\nname = \"X\"\n[[files]]\nsource = \"huge.bin\"\n");
  EXPECT_FALSE(b.ok);
  EXPECT_NE(b.all_errors().find("project.toml:4:"), std::string::npos) << b.all_errors();
  EXPECT_NE(b.all_errors().find("installed files stay below 2 GiB"), std::string::npos);
}

// Builds twice in the same folder: first a project that succeeds, then one that names a file which
// does not exist. The second must neither change the first result nor leave a partly written file
// beside it.
TEST(BuilderErrors, FailedBuildLeavesThePreviousSetupAlone) {
  TempDir dir;
  write_file(dir / "app.exe", std::string("MZ program"));
  // An ASSERT, because without a first setup.exe there would be nothing to compare with.
  ASSERT_TRUE(build_project(dir, "[product]\nname = \"X\"\n" + FILES).ok);
  Bytes before = read_bytes(dir / "setup.exe");
  Built b = build_project(dir, "[product]\nname = \"X\"\n[[files]]\nsource = \"gone.exe\"\n");
  EXPECT_FALSE(b.ok);
  EXPECT_EQ(read_bytes(dir / "setup.exe"), before);
  // Looks at the top level of the project folder only, which is where setup.exe is written.
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().string().find("partial"), std::string::npos) << e.path();
}

// Pictures and texts are regular files of a bounded size: a device, a FIFO
// or a folder is refused at once, with the message of any unreadable file.
TEST(BuilderErrors, InputFilesAreRegularFilesOfBoundedSize) {
  struct Case {
    const char* what;
    std::string toml;  // after the product and its files
    // {dir} stands for the temporary folder, whose path is known only once the case runs.
    std::string expected;
    int line;
  } cases[] = {
      {"/dev/zero as the banner picture", "[wizard.banner]\npicture = \"/dev/zero\"\n",
       "wizard.banner.picture: cannot read /dev/zero: not a regular file", 6},
      {"a FIFO as the banner picture", "[wizard.banner]\npicture = \"pipe\"\n",
       "wizard.banner.picture: cannot read {dir}/pipe: not a regular file", 6},
      {"a folder as the panel picture", "[wizard.panel]\npicture = \"sub\"\n",
       "wizard.panel.picture: cannot read {dir}/sub: not a regular file", 6},
      {"a FIFO as the licence", "[[language]]\ncode = \"en\"\nlicence_file = \"pipe\"\n",
       "language[0].licence_file: cannot read {dir}/pipe: not a regular file", 7},
      {"a background picture over 64 MiB", "[background]\npicture = \"huge.png\"\n",
       "background.picture: cannot read {dir}/huge.png: it is 67108865 bytes, more than the 64 "
       "MiB read for it",
       6},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir / "app.exe", std::string("MZ program"));
    // Also makes the folder "sub" exist, which the panel picture case names in place of a file.
    write_file(dir / "sub/a.txt", std::string("a"));
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    {
      FILE* f = std::fopen((dir / "huge.png").c_str(), "wb");
      ASSERT_TRUE(f);
      // 64 << 20 is 67108864, and the byte written there makes the file 67108865 bytes long: one
      // over the limit, and the number in the expected message.
      std::fseek(f, 64l << 20, SEEK_SET);  // sparse
      std::fputc(0, f);
      std::fclose(f);
    }
    // Declared after dir and therefore destroyed before it, so the thread has ended by the time
    // the folder object goes. It has to run before the build starts, since the build may block in
    // this very thread.
    FifoRelease release(dir / "pipe");
    // The steady clock does not jump when the system time is set, so the measured time is real
    // elapsed time.
    auto start = std::chrono::steady_clock::now();
    Built b = build_project(dir, "[product]\nname = \"X\"\n" + FILES + c.toml);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(b.ok) << c.what;
    // This catches a build that reads before it checks: one that waits on the FIFO is freed only
    // after about 3.1 seconds, and /dev/zero never comes to an end.
    EXPECT_LT(took, std::chrono::seconds(2)) << c.what << ": refused at once";
    std::string expected = c.expected;
    // The /dev/zero case has no {dir} and stays as it is. The 5 is the length of "{dir}".
    if (size_t at = expected.find("{dir}"); at != std::string::npos)
      expected.replace(at, 5, dir.path());
    std::string prefix = dir / "project.toml:" + std::to_string(c.line) + ":";
    bool found = false;
    for (const std::string& e : b.errors)
      found = found || (e.rfind(prefix, 0) == 0 && e.find(expected) != std::string::npos);
    EXPECT_TRUE(found) << c.what << ": expected \"" << prefix << "... " << expected << "\", got:\n"
                       << b.all_errors();
  }
}
