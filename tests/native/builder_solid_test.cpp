// Solid LZMA blocks as orvex-build lays them out: the order inside the
// blocks, identical contents once, the x86 filter on Windows programs, the
// items that keep their own entries, and blocks per folder.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "builder_support.h"
#include "inspect/commands.h"
#include "inspect/package_json.h"
#include "inspect/package_view.h"
#include "writer/lzma_encoder.h"

using namespace builder_test;
using namespace orvex::build;
using json = nlohmann::ordered_json;

namespace {

// The first bytes of a Windows program for `machine` (x86 by default),
// then code-like bytes.
Bytes pe_image(uint32_t seed, uint16_t machine = 0x014C) {
  Bytes b = noise(3000, seed);
  b[0] = 'M', b[1] = 'Z';
  b[0x3C] = 0x80, b[0x3D] = b[0x3E] = b[0x3F] = 0;
  const uint8_t head[] = {'P', 'E', 0, 0, (uint8_t)machine, (uint8_t)(machine >> 8)};
  std::copy(std::begin(head), std::end(head), b.begin() + 0x80);
  return b;
}

// The first bytes of an ELF file of `type` (2 a program, 3 a shared
// library, 1 an object file) for `machine` (62 x86-64, 3 x86, 183 ARM64).
Bytes elf_image(uint16_t type, uint16_t machine, bool little_endian = true) {
  Bytes b = noise(3000, type + machine);
  const uint8_t head[] = {0x7F, 'E', 'L', 'F', 2, (uint8_t)(little_endian ? 1 : 2), 1, 0};
  std::copy(std::begin(head), std::end(head), b.begin());
  b[16] = (uint8_t)type, b[17] = 0, b[18] = (uint8_t)machine, b[19] = 0;
  return b;
}

Bytes text(const std::string& s, int times) {
  std::string t;
  for (int i = 0; i < times; ++i) t += s + std::to_string(i) + "\n";
  return Bytes(t.begin(), t.end());
}

void write_payload(const TempDir& dir) {
  write_file(dir / "payload/b.txt", text("bravo ", 400));
  write_file(dir / "payload/a.txt", text("alpha ", 500));
  write_file(dir / "payload/z/a.txt", text("alpha ", 500));  // the same bytes as a.txt
  write_file(dir / "payload/c.dat", noise(7000, 3));
  write_file(dir / "payload/lib.dll", pe_image(4));
  write_file(dir / "payload/prog.exe", pe_image(5));
  write_file(dir / "payload/run.exe", pe_image(6));
  write_file(dir / "payload/sub/d.txt", text("delta ", 300));
  write_file(dir / "payload/sub/a2.txt", text("alpha two ", 200));
}

std::string project(const std::string& build) {
  return "[product]\nname = \"X\"\n[uninstaller]\nenabled = false\n[build]\npayload = "
         "\"payload\"\ncompression = \"lzma\"\nlevel = 5\n" +
         build +
         "[[files]]\nsource = \"**\"\nexclude = [\"run.exe\"]\n"
         "[[files]]\nsource = \"run.exe\"\n[files.run]\nstage = 4\n";
}

json package(const TempDir& dir) {
  PackageView v;
  std::string error;
  EXPECT_TRUE(open_package(dir / "setup.exe", &v, &error)) << error;
  return package_json(v);
}

std::vector<std::string> paths(const json& items) {
  std::vector<std::string> out;
  for (const json& it : items) out.push_back(it["strings"]["relative_path"]);
  return out;
}

int check(const std::string& command, const TempDir& dir) {
  Diagnostics diag;
  return command == "verify" ? verify_command(dir / "setup.exe", true, diag)
                             : extract_command(dir / "setup.exe", dir / "out", "", true, diag);
}

}  // namespace

TEST(BuilderSolid, BlocksHoldFilesOfOneKindTogether) {
  TempDir dir;
  write_payload(dir);
  Built b = build_project(dir, project("solid = true\n"), 3);
  ASSERT_TRUE(b.ok) << b.all_errors();
  json j = package(dir);
  const json& items = j["languages"][0]["items"];
  // The x86 block, then the other by extension and path, the copy of a.txt
  // right after it; the program that runs keeps its own entry, last.
  EXPECT_EQ(paths(items),
            (std::vector<std::string>{"lib.dll", "prog.exe", "c.dat", "a.txt", "z\\a.txt", "b.txt",
                                      "sub\\a2.txt", "sub\\d.txt", "run.exe"}));
  std::map<std::string, json> by;
  for (const json& it : items) by[it["strings"]["relative_path"]] = it;
  EXPECT_EQ(by["a.txt"]["data_offset"], by["z\\a.txt"]["data_offset"]);
  EXPECT_EQ(by["a.txt"]["block_offset"], by["z\\a.txt"]["block_offset"]) << "stored once";
  EXPECT_EQ(by["b.txt"]["block_offset"],
            by["a.txt"]["block_offset"].get<uint32_t>() + by["a.txt"]["file_size"].get<uint32_t>());
  EXPECT_FALSE(by["run.exe"].contains("block_offset"));

  const json& entries = j["entries"];
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0]["filters"], json::array({"x86"}));
  EXPECT_EQ(entries[0]["items"], 2);
  EXPECT_TRUE(entries[0]["solid"]);
  EXPECT_EQ(entries[1]["filters"], json::array());
  EXPECT_EQ(entries[1]["items"], 6);
  EXPECT_FALSE(entries[2]["solid"]);
  EXPECT_EQ(entries[2]["filters"], json::array({"x86"})) << "run.exe";
  for (const json& e : entries) EXPECT_EQ(e["method"], "lzma");

  EXPECT_EQ(check("verify", dir), 0);
  ASSERT_EQ(check("extract", dir), 0);
  for (const char* f : {"a.txt", "z/a.txt", "c.dat", "prog.exe", "run.exe", "sub/d.txt"})
    EXPECT_EQ(read_bytes(dir / (std::string("out/") + f)),
              read_bytes(dir / (std::string("payload/") + f)))
        << f;
}

// The filter takes x86 and x64 programs and libraries, Windows's and ELF
// ones, by their headers; object files and other machines' code stay out.
TEST(BuilderSolid, TheFilterTakesX86ProgramsAndLibraries) {
  const struct {
    const char* what;
    Bytes head;
    bool x86;
  } cases[] = {
      {"PE x86", pe_image(1), true},
      {"PE x64", pe_image(1, 0x8664), true},
      {"PE ARM64", pe_image(1, 0xAA64), false},
      {"ELF x86-64 shared library", elf_image(3, 62), true},
      {"ELF x86 program", elf_image(2, 3), true},
      {"ELF x86-64 object file", elf_image(1, 62), false},
      {"ELF ARM64 shared library", elf_image(3, 183), false},
      {"ELF big-endian", elf_image(3, 62, false), false},
      {"text", text("alpha ", 100), false},
      {"MZ and nothing more", Bytes{'M', 'Z', 0, 0}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(orvex::writer::is_x86_image(c.head.data(), c.head.size()), c.x86) << c.what;
}

// Blocks per folder never cross one (a copy is read from the block of its
// first file); without the filter no entry has it.
TEST(BuilderSolid, PerFolderBlocksAndTheFilterOff) {
  TempDir dir;
  write_payload(dir);
  Built b = build_project(dir, project("solid = \"per-folder\"\nx86_filter = false\n"));
  ASSERT_TRUE(b.ok) << b.all_errors();
  json j = package(dir);
  std::map<uint32_t, std::set<std::string>> blocks;  // per block: the files' folders
  for (const json& it : j["languages"][0]["items"]) {
    if (!it.contains("block_offset")) continue;
    std::string path = it["strings"]["relative_path"];
    size_t slash = path.rfind('\\');
    blocks[it["data_offset"]].insert(slash == std::string::npos ? "" : path.substr(0, slash));
  }
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks.begin()->second, (std::set<std::string>{"", "z"}));
  EXPECT_EQ(blocks.rbegin()->second, (std::set<std::string>{"sub"}));
  for (const json& e : j["entries"]) EXPECT_EQ(e["filters"], json::array());
  EXPECT_EQ(check("verify", dir), 0);
}

// A damaged block fails verify at the item the damage reaches.
TEST(BuilderSolid, VerifyFindsADamagedBlock) {
  TempDir dir;
  write_payload(dir);
  ASSERT_TRUE(build_project(dir, project("solid = true\nx86_filter = false\n")).ok);
  json j = package(dir);
  const uint64_t block =
      j["data_start"].get<uint64_t>() + j["entries"][0]["offset"].get<uint64_t>();
  Bytes setup = read_bytes(dir / "setup.exe");
  for (size_t i = 40; i < 60; ++i) setup[block + i] ^= 0x5A;
  write_file(dir / "setup.exe", setup);
  EXPECT_EQ(check("verify", dir), 1);
}
