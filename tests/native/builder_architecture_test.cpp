// A 64-bit product as the builder packs it: the architecture chunk with each
// language's text, 32-bit parts marked, the uninstaller's record, the
// machine types of the programs; a 32-bit product is as it ever was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "builder_support.h"
#include "inspect/package_view.h"
#include "media/pe_machine.h"
#include "orvex/format.h"
#include "orvex/items.h"
#include "orvex/uninstall_format.h"
#include "package/item_list.h"
#include "uninstaller/chain_reader.h"

using namespace orvex;
using namespace orvex::build;
using namespace builder_test;

namespace {

// The start of a PE file for `machine`: what the builder reads of it.
std::string program(uint16_t machine) {
  // The four bytes at 0x3C give the offset of the PE signature, here 0x80. The machine type
  // follows the signature at 0x84, low byte first; the rest stays zero.
  std::string b(0x100, '\0');
  b[0] = 'M';
  b[1] = 'Z';
  b[0x3C] = (char)0x80;
  b.replace(0x80, 4, std::string("PE\0\0", 4));
  b[0x84] = (char)(machine & 0xFF);
  b[0x85] = (char)(machine >> 8);
  return b;
}

// Opens its own tables, so it can be appended after any [[language]] table. Only the helper is
// marked as x86; app.exe takes the product's architecture.
const std::string FILES =
    "[build]\npayload = \"payload\"\n"
    "[[files]]\nsource = \"app.exe\"\n"
    "[[files]]\nsource = \"x86/helper.exe\"\narchitecture = \"x86\"\nkind = \"custom\"\n"
    "custom_folder = \"#Program Files#\\\\Helper\"\n";

// The EXPECT checks do not stop the test, so after a failed open the caller goes on with whatever
// view there is.
PackageView open_built(const TempDir& dir) {
  PackageView v;
  std::string error;
  EXPECT_TRUE(open_package(dir / "setup.exe", &v, &error)) << error;
  EXPECT_TRUE(v.problems.empty());
  return v;
}

// The result points into v.chunks and is valid only as long as the view is kept unchanged.
const ChunkView* find_chunk(const PackageView& v, uint16_t type) {
  auto c = std::find_if(v.chunks.begin(), v.chunks.end(),
                        [&](const ChunkView& k) { return k.type == type; });
  return c == v.chunks.end() ? nullptr : &*c;
}

uint32_t flags2_of(const PackageView& v, size_t language, const std::string& name) {
  // A copy, so that preparing the list leaves the view untouched.
  Bytes list = v.languages.at(language).items;
  EXPECT_TRUE(prepare_item_list(list.data(), (uint32_t)list.size()));
  ItemRecord r = item_list_first(list.data());
  for (uint32_t i = 0; i < item_list_count(list.data()); ++i, r = next_record(r))
    if (name == item_string(r, ITEM_RELATIVE_PATH)) return item_flags2(r);
  // Without this failure a missing file would return 0 and pass for one whose flag is clear, which
  // is just what the test expects of app.exe.
  ADD_FAILURE() << name;
  return 0;
}

}  // namespace

// Follows one x64 product from project text to package: the first language falls back on the
// built-in sentence, the second brings its own, and {product} is replaced in it.
TEST(BuilderArchitecture, A64BitProductCarriesItsChunkPartsAndRecord) {
  TempDir dir;
  write_file(dir / "payload/app.exe", program(PE_MACHINE_AMD64));
  write_file(dir / "payload/x86/helper.exe", program(PE_MACHINE_I386));
  Built b =
      build_project(dir,
                    "[product]\nname = \"Gadget\"\narchitecture = \"x64\"\n"
                    "[[language]]\ncode = \"en\"\n"
                    "[[language]]\ncode = \"de\"\nneeds_64bit_text = \"{product}: nur 64 Bit\"\n" +
                        FILES);
  ASSERT_TRUE(b.ok) << b.all_errors();
  // gtest evaluates the streamed message only when the check fails, so warnings[0] is not touched
  // while the list is empty.
  EXPECT_TRUE(b.warnings.empty()) << b.warnings[0];
  PackageView v = open_built(dir);
  const ChunkView* chunk = find_chunk(v, CHUNK_ARCHITECTURE);
  ASSERT_TRUE(chunk);
  std::string body(chunk->content.begin(), chunk->content.end());
  // Four leading bytes, then one zero-terminated text for each language in project order. The
  // explicit lengths are needed because a std::string made from a plain literal stops at its first
  // zero.
  EXPECT_EQ(body, std::string("\1\0\0\0", 4) +
                      "Gadget is a 64-bit application. It can be installed on 64-bit Windows "
                      "only." +
                      std::string("\0", 1) + "Gadget: nur 64 Bit" + std::string("\0", 1));
  for (size_t language : {0u, 1u}) {
    EXPECT_EQ(flags2_of(v, language, "helper.exe") & ITEM2_X86, ITEM2_X86);
    EXPECT_EQ(flags2_of(v, language, "app.exe") & ITEM2_X86, 0u);
  }
  // The registry block, appended to the chain, has its installation undone
  // in the 64-bit view.
  Bytes chain = {0x34, 0x12, 0, 0, 2, 0, 0, 0, 0, 0};  // an empty texts chunk
  Bytes files = {0x35, 0x12, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
  chain.insert(chain.end(), files.begin(), files.end());
  // The package holds only this block, so it is set between hand-made chunks to give the reader a
  // complete chain.
  const Bytes& block = v.languages[0].uninstall_registry;
  chain.insert(chain.end(), block.begin(), block.end());
  Bytes end = {0x7F, 0x7F, 2, 0, 0, 0, 0, 0};
  chain.insert(chain.end(), end.begin(), end.end());
  UninstallChain read;
  // An ASSERT, because installations[0] means nothing if the chain was refused.
  ASSERT_EQ(read_uninstall_chain(chain.data(), (uint32_t)chain.size(), &read), CHAIN_OK);
  EXPECT_TRUE(read.installations[0].native_64);
}

// Without architecture = "x64" (or with "x86") nothing of it is packed: the
// same bytes as a project that never heard of it.
TEST(BuilderArchitecture, A32BitProductIsAsEver) {
  // The first round leaves the key out and the second writes "x86". Each builds in a new temporary
  // folder, so the final comparison also fails if the folder's path finds its way into the setup.
  std::string setups[2];
  for (int i = 0; i < 2; ++i) {
    TempDir dir;
    write_file(dir / "payload/app.exe", program(PE_MACHINE_I386));
    std::string product = "[product]\nname = \"Gadget\"\n";
    if (i) product += "architecture = \"x86\"\n";
    Built b = build_project(dir, product +
                                     "[build]\npayload = \"payload\"\n"
                                     "[[files]]\nsource = \"app.exe\"\n");
    ASSERT_TRUE(b.ok) << b.all_errors();
    EXPECT_TRUE(b.warnings.empty()) << b.warnings[0];
    PackageView v = open_built(dir);
    EXPECT_FALSE(find_chunk(v, CHUNK_ARCHITECTURE));
    Bytes bytes = read_bytes(dir / "setup.exe");
    setups[i].assign(bytes.begin(), bytes.end());
  }
  EXPECT_EQ(setups[0], setups[1]);
}

// The warning looks at the product as a whole. An x86 product with one 64-bit and one 32-bit
// program stays quiet, and so does an x64 product once helper.dll is marked as x86, although
// app.exe is still a 32-bit program.
TEST(BuilderArchitecture, MachineTypesAndMisplacedKeys) {
  struct Case {
    const char* product;
    uint16_t app, helper;
    const char* helper_options;
    const char* error;    // in the errors, or null
    const char* warning;  // in the warnings, or null
  } cases[] = {
      {"x64", PE_MACHINE_I386, PE_MACHINE_I386, "", nullptr, "installs 32-bit programs and"},
      {"x86", PE_MACHINE_AMD64, PE_MACHINE_ARM64, "", nullptr, "installs 64-bit programs and"},
      {"x64", PE_MACHINE_I386, PE_MACHINE_I386, "architecture = \"x86\"\n", nullptr, nullptr},
      {"x86", PE_MACHINE_AMD64, PE_MACHINE_I386, "", nullptr, nullptr},
      {"x86", PE_MACHINE_I386, 0, "architecture = \"x64\"\n", "needs a 64-bit product", nullptr},
      {"x86", PE_MACHINE_I386, 0, "architecture = \"arm\"\n", "architecture", nullptr},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir / "payload/app.exe", program(c.app));
    // A machine of 0 stands for a file that is not a program at all, which shows that the key is
    // checked whatever the file contains.
    write_file(dir / "payload/helper.dll", c.helper ? program(c.helper) : std::string("text"));
    // helper_options has to come last: a TOML key belongs to the table opened most recently, here
    // that of helper.dll.
    Built b = build_project(dir, std::string("[product]\nname = \"Gadget\"\narchitecture = \"") +
                                     c.product + "\"\n[build]\npayload = \"payload\"\n" +
                                     "[[files]]\nsource = \"app.exe\"\n" +
                                     "[[files]]\nsource = \"helper.dll\"\n" + c.helper_options);
    std::string what = std::string(c.product) + " " + c.helper_options;
    if (c.error) {
      EXPECT_FALSE(b.ok) << what;
      EXPECT_NE(b.all_errors().find(c.error), std::string::npos) << what << b.all_errors();
      // A refused project has no warnings worth checking, and the ASSERT below would end the test
      // before the remaining cases.
      continue;
    }
    ASSERT_TRUE(b.ok) << what << b.all_errors();
    std::string warnings;
    // Joined into one text, so that the expected words may stand in any of the warnings.
    for (const std::string& w : b.warnings) warnings += w + "\n";
    if (c.warning)
      EXPECT_NE(warnings.find(c.warning), std::string::npos) << what << warnings;
    else
      EXPECT_TRUE(warnings.empty()) << what << warnings;
  }
}

// Zero means that no machine type could be read, and each damaged header below must end there
// instead of in a read past the bytes given.
TEST(BuilderArchitecture, PeMachineOfTheHeaderOnly) {
  std::string amd64 = program(PE_MACHINE_AMD64);
  auto machine = [](const std::string& s) {
    return pe_machine((const uint8_t*)s.data(), s.size());
  };
  EXPECT_EQ(machine(amd64), PE_MACHINE_AMD64);
  // 0x85 bytes end after the low byte of the machine type at 0x84, so half of the field is
  // missing.
  EXPECT_EQ(machine(amd64.substr(0, 0x85)), 0);  // header past the bytes read
  EXPECT_EQ(machine("MZ"), 0);
  std::string far = amd64;
  // Together with the next line this makes the offset 0xFF0000FF, far past the 256 bytes there
  // are.
  far[0x3C] = (char)0xFF;
  far[0x3F] = (char)0xFF;  // e_lfanew near 4 GiB
  EXPECT_EQ(machine(far), 0);
  std::string not_pe = amd64;
  // Offset 0x81 is the E of the PE signature; the MZ mark and the machine type are left intact.
  not_pe[0x81] = 'X';
  EXPECT_EQ(machine(not_pe), 0);
}
