// Signed builds: orvex-build signs the uninstaller and setup.exe with
// osslsigncode, whose verify accepts both against the test's own
// certificate; inspect and verify name the signer and notice a file changed
// after signing; a wrong password or a missing osslsigncode end the build
// with a clear error and nothing written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "base/pe_header.h"
#include "builder_support.h"
#include "inspect/package_view.h"

using namespace builder_test;
namespace fs = std::filesystem;

namespace {

const char* const SIGNER = "CN=Orvex Test Signer, O=Orvex Samples";

// Runs a shell command; its exit status, its output (both streams) in *out.
int shell(const std::string& command, std::string* out = nullptr) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  int status = pclose(p);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
}
void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = (uint8_t)v;
  b[at + 1] = (uint8_t)(v >> 8);
}

// A small PE32 program osslsigncode can sign: headers, one code section.
Bytes tiny_program() {
  Bytes b(0x1000, 0);
  b[0] = 'M', b[1] = 'Z';
  put32(b, 0x3C, 0x40);
  put32(b, 0x40, 0x00004550);
  put16(b, 0x44, 0x14C);  // i386
  put16(b, 0x46, 1);      // one section
  put16(b, 0x54, 0xE0);   // optional header size
  put16(b, 0x56, 0x0102);
  const size_t o = 0x58;
  put16(b, o, 0x10B);
  put32(b, o + 4, 0xE00);      // size of code
  put32(b, o + 16, 0x1000);    // entry point
  put32(b, o + 20, 0x1000);    // base of code
  put32(b, o + 28, 0x400000);  // image base
  put32(b, o + 32, 0x1000);    // section alignment
  put32(b, o + 36, 0x200);     // file alignment
  put16(b, o + 40, 4);         // operating system 4.0
  put16(b, o + 48, 4);         // subsystem 4.0
  put32(b, o + 56, 0x2000);    // size of image
  put32(b, o + 60, 0x200);     // size of headers
  put16(b, o + 68, 2);         // GUI
  put32(b, o + 72, 0x100000), put32(b, o + 76, 0x1000);
  put32(b, o + 80, 0x100000), put32(b, o + 84, 0x1000);
  put32(b, o + 92, 16);  // data directories
  const size_t s = o + 0xE0;
  std::memcpy(&b[s], ".text", 5);
  put32(b, s + 8, 0xE00);
  put32(b, s + 12, 0x1000);
  put32(b, s + 16, 0xE00);
  put32(b, s + 20, 0x200);
  put32(b, s + 36, 0x60000020);
  for (size_t i = 0x200; i < b.size(); ++i) b[i] = (uint8_t)(0xC3 ^ i);
  return b;
}

// A project around the tiny program as engine and uninstaller, and the
// throwaway certificate.
struct SigningProject {
  TempDir dir;
  std::string certificate = dir / "certificate";
  SigningProject() {
    write_file(dir / "engine.exe", tiny_program());
    write_file(dir / "uninstall.exe", tiny_program());
    fs::create_directories(dir / "payload");
    write_file(dir / "payload/readme.txt", std::string("signed payload\n"));
    EXPECT_EQ(shell(std::string("sh ") + ORVEX_CERTIFICATE_SCRIPT + " " + certificate), 0);
  }
  void project(const std::string& extra) {
    write_file(dir / "project.toml",
               "[product]\nname = \"Signed\"\n[build]\npayload = \"payload\"\n"
               "[[files]]\nsource = \"*.txt\"\n" +
                   extra);
  }
  // orvex-build with its output; its exit status.
  int build(const std::string& args, std::string* out) {
    return shell(std::string(ORVEX_BUILD_PROGRAM) + " " + dir / "project.toml" + " --stub " +
                     dir / "engine.exe" + " --uninstaller " + dir / "uninstall.exe" + " " + args,
                 out);
  }
  int verify_signature(const std::string& file, std::string* out) {
    return shell("osslsigncode verify -CAfile " + certificate + "/certificate.pem -in " + file,
                 out);
  }
  // Nothing of a build is left in the project folder but what the test made.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      std::string name = e.path().filename().string();
      if (name != "engine.exe" && name != "uninstall.exe" && name != "payload" &&
          name != "certificate" && name != "project.toml" && name != "password.txt")
        out.push_back(name);
    }
    return out;
  }
};

}  // namespace

// The certificate given on the command line or in [sign]: osslsigncode
// accepts setup.exe and the uninstaller it carries, and inspect and verify
// name the signer.
TEST(BuilderSigning, SignsTheSetupAndItsUninstaller) {
  SigningProject p;
  const std::string pkcs12 = p.certificate + "/signer.p12",
                    password = p.certificate + "/password.txt";
  struct Case {
    std::string table, args;
  } cases[] = {
      {"", "--sign " + pkcs12 + " --sign-password-file " + password},
      {"[sign]\nfile = \"certificate/signer.p12\"\npassword_file = "
       "\"certificate/password.txt\"\ndescription = \"Signed Setup\"\n"
       "url = \"https://orvex.example\"\n",
       ""},
  };
  for (const Case& c : cases) {
    p.project(c.table);
    std::string out;
    ASSERT_EQ(p.build(c.args + " --json", &out), 0) << out;
    EXPECT_TRUE(nlohmann::json::parse(out.substr(out.find('{')))["signed"].get<bool>()) << out;
    const std::string setup = p.dir / "setup.exe";
    EXPECT_EQ(p.verify_signature(setup, &out), 0) << out;

    orvex::build::PackageView view;
    std::string error;
    ASSERT_TRUE(orvex::build::open_package(setup, &view, &error)) << error;
    EXPECT_TRUE(view.problems.empty()) << view.problems[0];
    write_file(p.dir / "carried.exe", view.uninstaller);
    EXPECT_EQ(p.verify_signature(p.dir / "carried.exe", &out), 0) << out;
    fs::remove(p.dir / "carried.exe");

    ASSERT_EQ(shell(std::string(ORVEX_BUILD_PROGRAM) + " inspect --json " + setup, &out), 0);
    nlohmann::json j = nlohmann::json::parse(out);
    EXPECT_EQ(j["signature"]["signer"], SIGNER);
    EXPECT_EQ(j["signature"]["digest_matches"], true);
    EXPECT_EQ(j["uninstaller_signature"]["signer"], SIGNER);
    ASSERT_EQ(shell(std::string(ORVEX_BUILD_PROGRAM) + " verify " + setup, &out), 0) << out;
    EXPECT_NE(out.find(std::string("signed by ") + SIGNER), std::string::npos) << out;
    EXPECT_TRUE(p.leftovers() == std::vector<std::string>{"setup.exe"});
  }
}

// A changed byte or bytes behind the certificate table: verify fails and
// says the file was changed after signing.
TEST(BuilderSigning, VerifyNoticesAFileChangedAfterSigning) {
  SigningProject p;
  p.project(
      "[sign]\nfile = \"certificate/signer.p12\"\npassword_file = "
      "\"certificate/password.txt\"\n");
  std::string out;
  ASSERT_EQ(p.build("", &out), 0) << out;
  const Bytes signed_setup = read_bytes(p.dir / "setup.exe");
  Bytes changed = signed_setup, appended = signed_setup;
  changed[0x300] ^= 1;  // in the engine's code, which no package check reads
  appended.push_back('!');
  struct Case {
    const char* name;
    const Bytes& bytes;
    const char* says;
  } cases[] = {{"changed.exe", changed, "digest is not the one signed"},
               {"appended.exe", appended, "1 bytes follow the certificate table"}};
  for (const Case& c : cases) {
    write_file(p.dir / c.name, c.bytes);
    ASSERT_EQ(shell(std::string(ORVEX_BUILD_PROGRAM) + " verify " + p.dir / c.name, &out), 1);
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

// What keeps a build from signing is said before anything is written, and
// nothing is left behind.
TEST(BuilderSigning, FailuresNameTheirCauseAndWriteNothing) {
  SigningProject p;
  p.project("");
  write_file(p.dir / "password.txt", std::string("not the password\n"));
  const std::string pkcs12 = p.certificate + "/signer.p12";
  struct Case {
    std::string prefix, args, says;
  } cases[] = {
      {"", "--sign " + pkcs12 + " --sign-password-file " + p.dir / "password.txt",
       "is not the certificate's"},
      {"", "--sign " + pkcs12, "needs --sign-password-file"},
      {"PATH=/nonexistent ", "--sign " + pkcs12, "osslsigncode is not on PATH"},
      {"", "--sign " + p.dir / "none.p12", "cannot read the certificate"},
      {"", "--sign-password-file " + p.dir / "password.txt", "give the certificate with --sign"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(
        shell(c.prefix + ORVEX_BUILD_PROGRAM + " " + p.dir / "project.toml" + " --stub " +
                  p.dir / "engine.exe" + " --uninstaller " + p.dir / "uninstall.exe" + " " + c.args,
              &out),
        1)
        << c.args;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_EQ(out.find("orvex-test-password"), std::string::npos) << out;
    EXPECT_TRUE(p.leftovers().empty()) << p.leftovers()[0];
  }
}

// The certificate table is found in PE32 and PE32+ headers; a header without
// one, or too short to say, names none.
TEST(PeHeader, FindsTheCertificateTable) {
  Bytes plain = tiny_program();
  Bytes signed32 = plain;
  put32(signed32, 0x58 + 96 + 32, 0x1000);
  put32(signed32, 0x58 + 96 + 36, 0x230);
  Bytes signed64 = plain;
  put16(signed64, 0x58, 0x20B);
  put32(signed64, 0x58 + 108, 16);
  put32(signed64, 0x58 + 112 + 32, 0x2000);
  put32(signed64, 0x58 + 112 + 36, 0x100);
  Bytes few_directories = signed32;
  put32(few_directories, 0x58 + 92, 4);
  struct Case {
    const char* name;
    const Bytes& bytes;
    uint32_t size, offset, length;
  } cases[] = {
      {"unsigned", plain, 0x400, 0, 0},
      {"PE32", signed32, 0x400, 0x1000, 0x230},
      {"PE32+", signed64, 0x400, 0x2000, 0x100},
      {"four directories", few_directories, 0x400, 0, 0},
      {"cut before the entry", signed32, 0x58 + 96 + 36, 0, 0},
  };
  for (const Case& c : cases) {
    uint32_t offset = 1, length = 1;
    EXPECT_EQ(pe_certificate_table(c.bytes.data(), c.size, &offset, &length), c.length != 0)
        << c.name;
    EXPECT_EQ(offset, c.offset) << c.name;
    EXPECT_EQ(length, c.length) << c.name;
  }
}
