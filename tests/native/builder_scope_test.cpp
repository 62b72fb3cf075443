// Per-user setups and shortcuts for all users: what the project asks for
// reaches the package, and a per-user project that asks for what only an
// administrator may do is refused with the key that asks for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "builder_support.h"
#include "inspect/package_json.h"
#include "inspect/package_view.h"
#include "inspect/parsed_language.h"
#include "media/pe_version.h"
#include "orvex/format.h"
#include "orvex/uninstall_format.h"

using namespace builder_test;
using namespace orvex;
using namespace orvex::build;

namespace {

const std::string USER = "[product]\nname = \"Orvex Test\"\nscope = \"user\"\n";
const std::string FILES = "[[files]]\nsource = \"app.exe\"\n";

// Returns the first chunk of the type, or null when the package has none. The pointer leads into
// v.chunks, so it holds only while the view lives and its chunks stay unchanged.
const ChunkView* find_chunk(const PackageView& v, uint16_t type) {
  auto c = std::find_if(v.chunks.begin(), v.chunks.end(),
                        [type](const ChunkView& k) { return k.type == type; });
  return c == v.chunks.end() ? nullptr : &*c;
}

}  // namespace

TEST(BuilderScope, PerUserRefusesWhatNeedsAnAdministrator) {
  struct Case {
    std::string toml;
    const char* key;  // named in the error, at the line that gives it
    int line;
  } cases[] = {
      {USER + FILES + "kind = \"fonts\"\n", "files[0].kind", 6},
      {USER + FILES + "kind = \"windows\"\n", "files[0].kind", 6},
      {USER + FILES + "kind = \"shared\"\n", "files[0].kind", 6},
      {USER + FILES + "kind = \"custom\"\ncustom_folder = \"#AppData#\\\\X\"\nshared = true\n",
       "files[0].shared", 8},
      {USER + FILES + "register = \"self\"\n", "files[0].register", 6},
      {USER + FILES + "register = \"reg_file\"\n", "files[0].register", 6},
      {USER + FILES + "kind = \"custom\"\ncustom_folder = \"#commonfiles#\\\\X\"\n",
       "files[0].custom_folder", 7},
      {USER + "[[folders]]\npath = \"x\"\nkind = \"windows\"\n" + FILES, "folders[0].kind", 6},
      {USER + "default_folder = \"#Program Files#\\\\X\"\n" + FILES, "product.default_folder", 4},
      {USER + "[[language]]\ncode = \"en\"\ndefault_folder = \"#Windows#\\\\X\"\n" + FILES,
       "language[0].default_folder", 6},
      {USER + "uninstall_all_users = true\n" + FILES, "product.uninstall_all_users", 4},
      {USER + "shortcuts_for = \"all-users\"\n" + FILES, "product.shortcuts_for", 4},
      {USER +
           "store_folder = [\"registry\"]\n[product.folder_lookup]\nroot = \"HKLM\"\n"
           "key = \"Software\\\\X\"\n" +
           FILES,
       "product.folder_lookup.root", 6},
      {USER +
           "store_folder = [\"ini\"]\n[product.folder_lookup]\nini_file = \"#Windows#\\\\x.ini\"\n"
           "ini_section = \"S\"\nini_key = \"K\"\n" +
           FILES,
       "product.folder_lookup.ini_file", 6},
      {USER + "[uninstaller]\nregistry_keys = [{ root = \"HKLM\", key = \"Software\\\\X\" }]\n" +
           FILES,
       "uninstaller.registry_keys[0].root", 5},
      // A machine setup lists its shortcuts for all users only with an entry for all users.
      {"[product]\nname = \"Orvex Test\"\nuninstall_all_users = false\n"
       "shortcuts_for = \"all-users\"\n" +
           FILES,
       "product.shortcuts_for", 4},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // The source has to exist, or a missing file could be what fails the build.
    write_file(dir / "app.exe", std::string("MZ program"));
    Built b = build_project(dir, c.toml);
    EXPECT_FALSE(b.ok) << c.toml;
    std::string prefix = dir / "project.toml:" + std::to_string(c.line) + ":";
    bool found = false;
    // Position and key must stand in the same message; further errors beside it are accepted.
    for (const std::string& e : b.errors)
      found = found || (e.rfind(prefix, 0) == 0 && e.find(c.key) != std::string::npos);
    EXPECT_TRUE(found) << c.key << " at line " << c.line << ", got:\n" << b.all_errors();
  }
}

TEST(BuilderScope, ScopeChunkEntryKeysAndDefaultsFollowTheProject) {
  struct Case {
    std::string product;
    // Also the expected value of the chunk's first byte.
    uint32_t bits;  // 0: no chunk
    const char* scope;
    const char* shortcuts_for;
  } cases[] = {
      {"", 0, "machine", "user"},
      {"shortcuts_for = \"user\"\nscope = \"machine\"\n", 0, "machine", "user"},
      {"shortcuts_for = \"all-users\"\n", SCOPE_COMMON_SHORTCUTS, "machine", "all-users"},
      {"scope = \"user\"\nstore_folder = [\"registry\"]\n"
       "[product.folder_lookup]\nkey = \"Software\\\\Orvex\"\n",
       SCOPE_PER_USER, "user", "user"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir / "app.exe", std::string("MZ program"));
    Built b = build_project(dir, "[product]\nname = \"Orvex Test\"\n" + c.product + FILES);
    // ASSERT leaves the whole test, so a failure here also skips the remaining cases.
    ASSERT_TRUE(b.ok) << b.all_errors();
    // Must outlive chunk and keys below, which refer into it.
    PackageView v;
    std::string error;
    ASSERT_TRUE(open_package(dir / "setup.exe", &v, &error)) << error;
    EXPECT_TRUE(v.problems.empty());
    const ChunkView* chunk = find_chunk(v, CHUNK_INSTALL_SCOPE);
    ASSERT_EQ(chunk != nullptr, c.bits != 0) << c.product;
    if (chunk) {
      // Exactly four bytes, lowest first. The cast is enough only while the expected bits fit in
      // one byte.
      EXPECT_EQ(chunk->content, Bytes({(uint8_t)c.bits, 0, 0, 0}));
    }
    nlohmann::ordered_json j = package_json(v);
    // Checked without a chunk too: the JSON must then still report the defaults, machine and user.
    EXPECT_EQ(j["scope"], c.scope);
    EXPECT_EQ(j["shortcuts_for"], c.shortcuts_for);

    ASSERT_EQ(v.languages.size(), 1u);
    const auto& table = j["languages"][0];
    const Bytes& keys = v.languages[0].uninstall_registry;
    std::string block(keys.begin(), keys.end()), entry = UNINSTALL_KEY + std::string("Orvex Test");
    // Tells whether the entry's key occurs under this root. The root's four bytes start six before
    // the key text, so a match at 20 compares bytes 14 to 17; a match before 6 has no room for
    // them. The search goes on after a mismatch because a machine setup holds the same key under
    // both roots.
    auto root_before_entry = [&](uint32_t root) {
      for (size_t at = block.find(entry); at != std::string::npos; at = block.find(entry, at + 1))
        if (at >= 6 && std::memcmp(block.data() + at - 6, &root, 4) == 0) return true;
      return false;
    };
    // Expected in both scopes; only the HKLM entry depends on the scope.
    EXPECT_TRUE(root_before_entry(ROOT_HKCU));
    bool per_user = c.bits & SCOPE_PER_USER;
    // A per-user setup neither writes nor removes the machine's entry.
    EXPECT_EQ(root_before_entry(ROOT_HKLM), !per_user);
    EXPECT_EQ((table["flags"].get<uint32_t>() & MT_UNINSTALL_ALL_USERS) != 0, !per_user);
    if (per_user) {
      EXPECT_EQ(parse_language(v.languages[0]).table.folder_root, FOLDER_ROOT_CURRENT_USER);
      // The project sets no default_folder here, so this is the per-user default, ending in the
      // product name.
      EXPECT_EQ(table["default_folder"], "#LocalAppData#\\Programs\\Orvex Test");
    }
  }
}

TEST(BuilderScope, ManifestLevelAsWindowsReadsIt) {
  // The level must come from the element's own attribute, in either quote style and attribute
  // order. The same word in a description or an XML comment does not count, and a text without the
  // element gives none.
  const std::pair<const char*, ExecutionLevel> cases[] = {
      {"<requestedExecutionLevel level=\"requireAdministrator\" uiAccess=\"false\"/>",
       ExecutionLevel::require_administrator},
      {"<requestedExecutionLevel uiAccess='false' level='highestAvailable'/>",
       ExecutionLevel::highest_available},
      {"<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
       ExecutionLevel::as_invoker},
      {"<description>requireAdministrator</description>", ExecutionLevel::none},
      {"<requestedExecutionLevel level=\"asInvoker\"/><!-- \"requireAdministrator\" -->",
       ExecutionLevel::as_invoker},
      {"", ExecutionLevel::none},
  };
  for (const auto& [text, level] : cases) EXPECT_EQ(execution_level(text), level) << text;
}
