// The uninstaller a package carries by default: its program, its item, its
// texts (as the uninstaller reads them) and its registry block; and a
// project that turns it off.
#include <gtest/gtest.h>

#include <string>

#include "builder_support.h"
#include "inspect/package_view.h"
#include "orvex/format.h"
#include "orvex/items.h"
#include "orvex/uninstall_format.h"
#include "package/item_list.h"
#include "texts/messages.h"
#include "uninstaller/chain_reader.h"
#include "uninstaller/uninstall_texts.h"

using namespace orvex;
using namespace orvex::build;
using namespace builder_test;

namespace {

// What a test looks at in a built package. `texts_chain` and `item_name` stay empty when the first
// item is not an uninstaller, which is how a test sees that it was turned off.
struct Carried {
  PackageView view;
  Bytes texts_chain;  // the uninstaller item's own data
  std::string item_name;
};

// Builds the project with one payload file, opens the result and decodes the uninstaller's data.
// The checks here are EXPECT because the fatal ASSERT forms only work in functions returning void.
Carried build_and_open(const TempDir& dir, const std::string& toml) {
  write_file(dir / "payload/a.txt", std::string("a"));
  Built b = build_project(dir, toml);
  EXPECT_TRUE(b.ok) << b.all_errors();
  Carried c;
  std::string error;
  EXPECT_TRUE(open_package(dir / "setup.exe", &c.view, &error)) << error;
  // A copy, because `prepare_item_list` gets a writable pointer; the list kept in the view stays
  // as it was read.
  Bytes list = c.view.languages.at(0).items;
  EXPECT_TRUE(prepare_item_list(list.data(), (uint32_t)list.size()));
  // Only the first item of the first language is looked at, so the uninstaller has to lead the
  // list to be found.
  ItemRecord r = item_list_first(list.data());
  if (item_status(r) == ITEM_UNINSTALLER) {
    c.item_name = item_string(r, ITEM_RELATIVE_PATH);
    EXPECT_TRUE(c.view.decode_entry(item_data_offset(r), item_packed_size(r), item_file_size(r),
                                    &c.texts_chain, &error))
        << error;
  }
  return c;
}

const std::string BASE =
    "[product]\nname = \"Gadget\"\n[build]\npayload = \"payload\"\n[[files]]\nsource = \"a.txt\"\n";

}  // namespace

TEST(BuilderUninstaller, EveryPackageCarriesOneByDefault) {
  // Compares only the number of roles with the number of texts; the texts read further down check
  // single positions.
  EXPECT_EQ(uninstaller_roles().size(), (size_t)UTEXT_COUNT)
      << "the builder's roles in the uninstaller's order";
  TempDir dir;
  Carried c = build_and_open(dir, BASE + "[[language]]\ncode = \"de\"\n");
  // The program must come back from the package byte for byte.
  EXPECT_EQ(c.view.uninstaller, read_bytes(dir / "uninstall-stand-in.exe"));
  EXPECT_EQ(c.item_name, "Uninstall.exe");
  // The texts chain reads as the uninstaller reads it, in the language.
  UninstallChain chain;
  // Fatal on failure, since the lines below read texts out of `chain`.
  ASSERT_TRUE(read_chain_texts(c.texts_chain.data(), (uint32_t)c.texts_chain.size(), &chain));
  EXPECT_EQ(chain.texts_count, (uint32_t)UTEXT_COUNT);
  EXPECT_STREQ(uninstall_text(chain, UTEXT_TITLE), "Deinstallation von Gadget");
  EXPECT_STREQ(uninstall_text(chain, UTEXT_LEFT_NOT_EMPTY), "%s (Ordner nicht leer)");
  // Guards the index below, which would wrap around for a shorter chain.
  ASSERT_GE(c.texts_chain.size(), 8u);
  // The closing chunk takes the last 8 bytes; the check compares its first byte with the low byte
  // of `CHUNK_END`.
  EXPECT_EQ(c.texts_chain[c.texts_chain.size() - 8], CHUNK_END & 0xFF)
      << "an open end for the engine";
  // Turns the block's bytes into a string so that a key can be searched for anywhere in it.
  std::string block(c.view.languages[0].uninstall_registry.begin(),
                    c.view.languages[0].uninstall_registry.end());
  EXPECT_NE(block.find("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Gadget"),
            std::string::npos);
}

TEST(BuilderUninstaller, AProjectRenamesOverridesOrTurnsItOff) {
  TempDir dir;
  Carried c = build_and_open(
      dir, BASE +
               "[uninstaller]\nname = \"Remove Gadget.exe\"\n"
               "registry_keys = [{ root = \"HKCU\", key = \"Software\\\\Gadget\" }]\n"
               "[[language]]\ncode = \"en\"\n"
               "[language.uninstaller_texts]\nconfirm = \"Take {product} away?\"\n");
  EXPECT_EQ(c.item_name, "Remove Gadget.exe");
  UninstallChain chain;
  ASSERT_TRUE(read_chain_texts(c.texts_chain.data(), (uint32_t)c.texts_chain.size(), &chain));
  // `{product}` in a project's own text is replaced by the product name, Gadget.
  EXPECT_STREQ(uninstall_text(chain, UTEXT_CONFIRM), "Take Gadget away?");
  std::string block(c.view.languages[0].uninstall_registry.begin(),
                    c.view.languages[0].uninstall_registry.end());
  // The key was written with four backslashes in C++, which is two in the TOML text and one in the
  // parsed key.
  EXPECT_NE(block.find("Software\\Gadget"), std::string::npos);

  TempDir off;
  Carried none = build_and_open(off, BASE + "[uninstaller]\nenabled = false\n");
  EXPECT_TRUE(none.view.uninstaller.empty());
  EXPECT_TRUE(none.item_name.empty());
  EXPECT_TRUE(none.view.languages[0].uninstall_registry.empty());
}

// The uninstaller removes a key with all below it: a project may name its
// own keys, never a hive's first level, the list of installed programs or a
// key above it.
TEST(BuilderUninstaller, RegistryKeysHoldingOthersAreRefused) {
  struct Case {
    const char* root;
    const char* key;
    const char* expected;  // empty: builds
  } cases[] = {
      {"HKLM", "Software", "is the first level of a hive"},
      {"HKCR", "CLSID", "is a list that Windows and other programs write into"},
      {"HKCU", "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
       "is a list that Windows and other programs write into"},
      {"HKCU", "Software\\", "has an empty name"},
      {"HKCU", "Software\\\\Gadget", "has an empty name"},
      {"HKCU", "Software\\Microsoft", "is the list of installed programs or a key above it"},
      {"HKLM", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
       "is the list of installed programs"},
      {"HKLM", "Software\\Wow6432Node\\Microsoft\\Windows", "is the list of installed programs"},
      {"HKU", ".DEFAULT", "is a user's hive or its first level"},
      {"HKU", ".DEFAULT\\Software", "is a user's hive or its first level"},
      {"HKU", "S-1-5-18\\Software\\Microsoft\\Windows", "is the list of installed programs"},
      {"HKCU", "Software\\Gadget", ""},
      {"HKLM", "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Gadget", ""},
      {"HKU", ".DEFAULT\\Software\\Gadget", ""},
      {"HKCR", "Gadget.Document", ""},
      {"HKCR", "CLSID\\{{00000000-0000-0000-0000-00000000000A}}", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir / "payload/a.txt", std::string("a"));
    // Single quotes make a TOML literal string, in which backslashes stand for themselves. So a
    // key ending in a backslash does not escape the closing quote, and a doubled backslash reaches
    // the check as two, with an empty name between them.
    Built b = build_project(dir, BASE + "[uninstaller]\nregistry_keys = [{ root = \"" + c.root +
                                     "\", key = '" + c.key + "' }]\n");
    const std::string shown = std::string(c.root) + "\\" + c.key;
    // An empty `expected` means the build must succeed, any other text that it must fail.
    EXPECT_EQ(b.ok, !*c.expected) << shown << ": " << b.all_errors();
    if (!*c.expected) continue;
    EXPECT_NE(b.all_errors().find(dir / "project.toml:8:"), std::string::npos) << shown;
    // The expected text follows the key's path directly but need not be the whole message, so "is
    // the list of installed programs" also matches the longer wording with "or a key above it".
    EXPECT_NE(b.all_errors().find("uninstaller.registry_keys[0].key: " + std::string(c.expected)),
              std::string::npos)
        << shown << ": " << b.all_errors();
  }
}
