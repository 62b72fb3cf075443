// A setup that carries a certificate table reads only its own package, and
// volume files are checked against the digests the package lists. The
// certificate table is written here as a signing tool would place it (after
// everything else, named by the header's data directory): the engine only
// looks for its presence.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "app/run_state.h"
#include "driver_support.h"
#include "install_support.h"
#include "package/package_reader.h"
#include "test_support.h"
#include "tests/packages/test_package_names.h"

using namespace test_packages;

namespace {

void put_u32(std::string& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = (char)(v >> (8 * i));
}

// The program with a WIN_CERTIFICATE (revision 2, PKCS#7) appended, 8-byte
// aligned, and the certificate entry of the PE32 optional header's data
// directories (the fifth, from byte 96 of the header) naming it.
std::string with_certificate_table(std::string program) {
  uint32_t pe = *(const uint32_t*)(program.data() + 0x3C);
  size_t entry = pe + 4 + 20 + 96 + 8 * IMAGE_DIRECTORY_ENTRY_SECURITY;
  program.resize((program.size() + 7) & ~(size_t)7, '\0');
  std::string certificate(16, '\0');
  put_u32(certificate, 0, (uint32_t)certificate.size());
  certificate[4] = 0x00, certificate[5] = 0x02, certificate[6] = 0x02;
  certificate.replace(8, 8, "not-real");
  put_u32(program, entry, (uint32_t)program.size());
  put_u32(program, entry + 4, (uint32_t)certificate.size());
  return program + certificate;
}

uint32_t data_start_of(const std::string& setup) {
  uint32_t start = load_package_file(setup) ? run_state.data_start : 0;
  release_package();
  release_run_state();
  return start;
}

std::string last_line(const DriverRun& run) { return run.lines.empty() ? "" : run.lines.back(); }

}  // namespace

// The signed demo and the copy it makes of itself (the engine and the
// chunks, as from a CD-ROM) take /S only for a file that begins with all of
// their own: the copy names the setup it came from, the setup another copy
// of itself. Another package, the unsigned setup file, or a signed engine
// without a package of its own end with -1 before any window; an unsigned
// engine still reads whatever /S names.
TEST(SignedSetup, SlashSReadsOnlyItsOwnPackage) {
  const std::string demo = built("demo/setup.exe"), good = test_package_path(GOOD_EXE);
  const uint32_t data_start = data_start_of(demo);
  ASSERT_NE(data_start, 0u);
  TestFolder folder("signed-setup");
  const std::string signed_demo = with_certificate_table(read_bytes(demo));
  const std::string setup = folder / "setup.exe", twin = folder / "setup-twin.exe";
  const std::string copy = folder / "_inst1.exe", unsigned_copy = folder / "_inst2.exe";
  const std::string bare = folder / "bare.exe";
  ASSERT_TRUE(
      write_bytes(setup, signed_demo) && write_bytes(twin, signed_demo) &&
      write_bytes(copy, signed_demo.substr(0, data_start)) &&
      write_bytes(unsigned_copy, read_bytes(demo).substr(0, data_start)) &&
      write_bytes(bare, with_certificate_table(read_bytes(test_package_path(NO_PACKAGE_EXE)))));
  struct Case {
    std::string program, source;
    bool accepted;
  } cases[] = {
      {copy, setup, true},  {setup, twin, true}, {copy, good, false},
      {setup, good, false}, {copy, demo, false}, {bare, demo, false},
  };
  for (const Case& c : cases) {
    std::string start = "start \"" + c.program + "\" /S\"" + c.source + "\"";
    DriverRun run = c.accepted ? drive({start, "wait-page 0"}) : drive({start, "wait-exit 5000"});
    EXPECT_EQ(run.code, 0) << c.program << " /S " << c.source << "\n" << run.output;
    if (!c.accepted) EXPECT_EQ(last_line(run), "ok exit -1") << c.program << " /S " << c.source;
  }
  DriverRun run = drive({"start \"" + unsigned_copy + "\" /S\"" + good + "\"", "wait-page 10",
                         "key escape", "wait-exit"});
  EXPECT_EQ(last_line(run), "ok exit 0") << "the unsigned engine reads another package\n"
                                         << run.output;
}

// A volume file that differs from the digest its package lists is refused
// as a volume that does not open: the installation stops with result 18
// (a changed byte that reached the decoder would give 31). With the
// volumes as built, the same setup installs.
TEST(SignedSetup, AForgedVolumeIsRefused) {
  TestFolder folder("forged-volume");
  // Every part the build wrote (their number follows the engine's size).
  ASSERT_TRUE(copy_file(built("spanned/setup.exe"), folder / "setup.exe"));
  for (int n = 1;; ++n) {
    std::string part = (n < 10 ? "setup.D0" : "setup.D") + std::to_string(n);
    if (!exists(built("spanned/" + part))) break;
    ASSERT_TRUE(copy_file(built("spanned/" + part), folder / part)) << part;
  }
  // One byte of the second volume's data changed: its length and size stay.
  std::string volume = read_bytes(folder / "setup.D02");
  volume[volume.size() / 2] ^= 0x20;
  ASSERT_TRUE(write_bytes(folder / "setup.D02", volume));
  TestFolder out("forged-volume-out");
  JsonValue r = probe_install(folder / "setup.exe", "--dir \"" + out.path() + "\"");
  EXPECT_EQ(r["result_code"].number, RESULT_DAMAGED);
  EXPECT_EQ(r["questions"].items.size(), 0u);

  ASSERT_TRUE(copy_file(built("spanned/setup.D02"), folder / "setup.D02"));
  TestFolder whole("forged-volume-whole");
  r = probe_install(folder / "setup.exe", "--dir \"" + whole.path() + "\"");
  EXPECT_EQ(r["result_code"].number, RESULT_OK);
}
