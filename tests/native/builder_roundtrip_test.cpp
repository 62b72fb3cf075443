// Packages made by orvex-build, read back with the engine's own readers and
// with inspect/verify/extract.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <filesystem>

#include "builder_support.h"
#include "inspect/commands.h"
#include "inspect/package_json.h"
#include "inspect/package_view.h"
#include "orvex/format.h"
#include "orvex/items.h"
#include "orvex/pages.h"
#include "orvex/uninstall_format.h"
#include "package/header_records.h"
#include "package/item_list.h"
#include "package/message_table.h"
#include "render/background_layout.h"
#include "writer/item_writer.h"

using namespace builder_test;
using namespace orvex;
using namespace orvex::build;
namespace fs = std::filesystem;

namespace {

void put16(Bytes& b, size_t at, uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = (uint8_t)v;
  b[at + 1] = (uint8_t)(v >> 8);
}
void put32(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
}
void put_wide(Bytes& b, size_t at, const char* s) {
  for (size_t i = 0;; ++i) {
    put16(b, at + 2 * i, (uint16_t)(uint8_t)s[i]);
    if (!s[i]) break;
  }
}

// A minimal PE32 file whose only resource is a version resource.
Bytes pe_with_version(uint32_t ms, uint32_t ls, uint16_t language) {
  Bytes f(0x200, 0);
  f[0] = 'M', f[1] = 'Z';
  put32(f, 0x3C, 64);
  put32(f, 64, 0x00004550);
  put16(f, 68, 0x14C);
  put16(f, 70, 1);    // sections
  put16(f, 84, 224);  // optional header size
  size_t opt = 88;
  put16(f, opt, 0x10B);
  put32(f, opt + 92, 16);
  Bytes r;
  // Directories: type 16 -> name 1 -> language -> data entry.
  put16(r, 14, 1), put32(r, 16, 16), put32(r, 20, 0x80000018);
  put16(r, 0x18 + 14, 1), put32(r, 0x18 + 16, 1), put32(r, 0x18 + 20, 0x80000030);
  put16(r, 0x30 + 14, 1), put32(r, 0x30 + 16, language), put32(r, 0x30 + 20, 0x48);
  size_t vs = 0x58;
  put32(r, 0x48, 0x1000 + (uint32_t)vs);
  put32(r, 0x48 + 4, 160);
  put16(r, vs, 160), put16(r, vs + 2, 52), put_wide(r, vs + 6, "VS_VERSION_INFO");
  put32(r, vs + 40, 0xFEEF04BD), put32(r, vs + 44, 0x10000), put32(r, vs + 48, ms),
      put32(r, vs + 52, ls);
  size_t var_info = vs + 92;
  put16(r, var_info, 68), put16(r, var_info + 4, 1), put_wide(r, var_info + 6, "VarFileInfo");
  size_t var = var_info + 32;
  put16(r, var, 36), put16(r, var + 2, 4), put_wide(r, var + 6, "Translation");
  put16(r, var + 32, language), put16(r, var + 34, 1252);
  put32(f, opt + 96 + 16, 0x1000);
  put32(f, opt + 96 + 20, (uint32_t)r.size());
  size_t sec = opt + 224;
  std::memcpy(&f[sec], ".rsrc", 5);
  put32(f, sec + 8, (uint32_t)r.size());
  put32(f, sec + 12, 0x1000);
  put32(f, sec + 16, (uint32_t)r.size());
  put32(f, sec + 20, 0x200);
  f.insert(f.end(), r.begin(), r.end());
  return f;
}

const char* const PROJECT = R"(
[product]
name = "Orvex Test"
store_folder = ["registry"]
finish_launch_option = true

[product.folder_lookup]
root = "HKLM"
key = "Software\\Orvex\\Test"
value = "Folder"

[[language]]
code = "en"
licence_file = "licence.txt"
[language.texts.welcome]
title = "Hello {product}"

[[language]]
code = "de"
product_name = "Orvex Prüfung"

[wizard.banner]
picture = "art/banner.png"

[wizard.panel]
picture = "art/side.bmp"

[background]
color = "#000080"
bottom_color = "#000000"
picture = "art/bg.png"
title = "Orvex Test"

[uninstaller]
program = "uninst.exe"

[build]
payload = "payload"

[[folders]]
path = "data"

[[files]]
source = "docs/*"
destination = "docs"

[[files]]
source = "bin/app.exe"
version_check = true
language_check = true
file_times = true
[files.shortcut]
menu_folders = ["Orvex Test", "Tools\\Extra"]
name = "Orvex Test.lnk"
desktop = "Orvex Test.lnk"
show = "maximized"
icon_file = "app.exe"
icon_index = 2
desktop_show = "minimized"
[files.run]
stage = 4

[[files]]
source = "fonts/demo.ttf"
kind = "fonts"
languages = ["en"]
not_logged = true
)";

struct Fixture {
  TempDir dir;
  Bytes app = pe_with_version(0x00020003, 0x00040005, 0x040C);
  Fixture() {
    write_file(dir / "payload/bin/app.exe", app);
    write_file(dir / "payload/docs/readme.txt", std::string("Read me.\n"));
    write_file(dir / "payload/docs/readme-copy.txt", std::string("Read me.\n"));
    write_file(dir / "payload/fonts/demo.ttf", noise(3000, 7));
    write_file(dir / "licence.txt", std::string("Line one\nLine two\n"));
    write_file(dir / "uninst.exe", std::string("MZ uninstaller"));
    write_file(dir / "art/banner.png", png_file(40, 30, 0));
    write_file(dir / "art/side.bmp", bmp_file(164, 100));
    write_file(dir / "art/bg.png", png_file(64, 48));
  }
};

int verify(const std::string& setup) {
  Diagnostics diag;
  return verify_command(setup, true, diag);
}

int extract(const std::string& setup, const std::string& dir) {
  Diagnostics diag;
  return extract_command(setup, dir, "", true, diag);
}

std::string text(const MessageTable& t, int g, int i) {
  return table_message(&t, (uint32_t)g, (uint32_t)i);
}

}  // namespace

TEST(BuilderRoundTrip, EngineReadersSeeWhatTheProjectSays) {
  Fixture fx;
  Built b = build_project(fx.dir, PROJECT);
  ASSERT_TRUE(b.ok) << b.all_errors();
  EXPECT_EQ(b.summary.languages, 2u);
  EXPECT_EQ(b.summary.files, 4u);
  EXPECT_EQ(b.summary.entries, 5u) << "three distinct files, one readme, two uninstaller data";

  PackageView v;
  std::string error;
  ASSERT_TRUE(open_package(fx.dir / "setup.exe", &v, &error)) << error;
  EXPECT_TRUE(v.problems.empty());
  ASSERT_TRUE(v.has_header);
  SetupHeader h;
  const uint8_t* pages[PAGE_SLOTS] = {};
  static const uint8_t builtin[BUILTIN_PAGE_SIZE] = {};
  ASSERT_TRUE(resolve_setup_header(v.header.data(), (uint32_t)v.header.size(), builtin, &h, pages));
  EXPECT_EQ(h.wizard_width, 497);
  EXPECT_EQ(h.flags & (HDR_BACKGROUND_WINDOW | HDR_GRADIENT), HDR_BACKGROUND_WINDOW | HDR_GRADIENT);
  EXPECT_EQ(h.background_color_top, 0x00800000u);
  for (int k : {PAGE_WELCOME, PAGE_LICENCE, PAGE_DIRECTORY, PAGE_CONFIRMATION, PAGE_INSTALLATION,
                PAGE_FINISH})
    EXPECT_NE(pages[k], nullptr) << k;
  EXPECT_EQ(pages[PAGE_INFORMATION], nullptr);
  PageDescriptor welcome = read_page_descriptor(pages[PAGE_WELCOME]);
  EXPECT_EQ(welcome.panel_width, 164);
  EXPECT_EQ(welcome.panel_picture, 1u) << "pictures are numbered in page order";
  EXPECT_EQ(read_page_descriptor(pages[PAGE_LICENCE]).banner_picture, 2u);

  ASSERT_EQ(v.languages.size(), 2u);
  MessageTable en, de;
  ASSERT_TRUE(
      resolve_table_texts(v.languages[0].table.data(), (uint32_t)v.languages[0].table.size(), &en));
  ASSERT_TRUE(
      resolve_table_texts(v.languages[1].table.data(), (uint32_t)v.languages[1].table.size(), &de));
  resolve_table_groups(&en);
  resolve_table_groups(&de);
  EXPECT_STREQ(en.product_name, "Orvex Test");
  EXPECT_STREQ(de.product_name,
               "Orvex Pr\xFC"
               "fung")
      << "German text in code page 1252";
  EXPECT_EQ(text(en, MT_GROUP_GENERAL, MSG_PRODUCT_TITLE), "Orvex Test Setup");
  EXPECT_EQ(text(de, MT_GROUP_GENERAL, MSG_PRODUCT_TITLE),
            "Orvex Pr\xFC"
            "fung Setup");
  EXPECT_EQ(text(en, PAGE_WELCOME, 0), "Hello Orvex Test");
  EXPECT_EQ(text(en, PAGE_LICENCE, 2), "Line one\r\nLine two\r\n");
  EXPECT_EQ(text(de, MT_GROUP_BUTTONS, 0),
            "< &Zur\xFC"
            "ck");
  EXPECT_EQ(text(en, MT_GROUP_GENERAL, MSG_INVALID_DATA).empty(), false);
  EXPECT_EQ(text(en, MT_GROUP_BUTTONS, 6), "&Restart");
  EXPECT_STREQ(en.folder_key, "Software\\Orvex\\Test");
  EXPECT_EQ(en.folder_root, FOLDER_ROOT_LOCAL_MACHINE);
  EXPECT_EQ(en.flags & (MT_STORE_FOLDER_REGISTRY | MT_REGISTER_UNINSTALL | MT_FINISH_LAUNCH_OPTION),
            MT_STORE_FOLDER_REGISTRY | MT_REGISTER_UNINSTALL | MT_FINISH_LAUNCH_OPTION);
  const uint8_t expected_sequence[] = {PAGE_WELCOME,        PAGE_LICENCE,      PAGE_DIRECTORY,
                                       PAGE_CONFIRMATION,   PAGE_INSTALLATION, PAGE_FINISH,
                                       MT_PAGE_SEQUENCE_END};
  EXPECT_EQ(0, std::memcmp(en.page_sequence, expected_sequence, sizeof expected_sequence));

  // Items: uninstaller, folder, two readmes sharing one entry, the program, the font.
  Bytes list = v.languages[0].items;
  ASSERT_TRUE(prepare_item_list(list.data(), (uint32_t)list.size()));
  ASSERT_EQ(item_list_count(list.data()), 6u);
  std::vector<ItemRecord> r;
  ItemRecord rec = item_list_first(list.data());
  for (uint32_t i = 0; i < 6; ++i, rec = next_record(rec)) r.push_back(rec);
  EXPECT_EQ(item_status(r[0]), ITEM_UNINSTALLER);
  EXPECT_STREQ(item_string(r[0], ITEM_RELATIVE_PATH), "Uninstall.exe");
  EXPECT_TRUE(item_flags(r[1]) & ITEM_FOLDER);
  EXPECT_STREQ(item_string(r[1], ITEM_RELATIVE_PATH), "data\\")
      << "the engine creates the last level of a path ending in a backslash";
  EXPECT_STREQ(item_string(r[2], ITEM_RELATIVE_PATH), "docs\\readme-copy.txt");
  EXPECT_STREQ(item_string(r[3], ITEM_RELATIVE_PATH), "docs\\readme.txt");
  EXPECT_EQ(item_data_offset(r[2]), item_data_offset(r[3])) << "identical contents are stored once";
  EXPECT_EQ(item_checksum(r[3]), writer::content_checksum((const uint8_t*)"Read me.\n", 9));
  EXPECT_STREQ(item_string(r[4], ITEM_RELATIVE_PATH), "app.exe");
  EXPECT_EQ(item_version_ms(r[4]), 0x00020003u);
  EXPECT_EQ(item_version_ls(r[4]), 0x00040005u);
  EXPECT_EQ(item_language_id(r[4]), 0x040Cu);
  EXPECT_NE(item_times(r[4]), nullptr);
  EXPECT_EQ(item_flags(r[4]) & ITEM_STAGE_MASK, STAGE_4);
  EXPECT_EQ(item_flags2(r[4]) & ITEM2_MENU_SHOW_MASK, SHORTCUT_SHOW_MAXIMIZED);
  EXPECT_STREQ(item_string(r[4], ITEM_MENU_FOLDERS), "Orvex Test;Tools\\Extra");
  EXPECT_STREQ(item_string(r[4], ITEM_DESKTOP_SHORTCUT_NAME), "Orvex Test.lnk");
  EXPECT_EQ((item_flags2(r[4]) & ITEM2_DESKTOP_SHOW_MASK) >> ITEM2_DESKTOP_SHOW_SHIFT,
            SHORTCUT_SHOW_MINIMIZED);
  EXPECT_EQ(item_icon_index(r[4]), 2u);
  EXPECT_STREQ(item_string(r[4], ITEM_MENU_ICON_FILE), "app.exe");
  EXPECT_TRUE(item_flags(r[5]) & ITEM_NOT_LOGGED);
  // The registry block: options, then the product's uninstall key under
  // both roots, as the uninstaller reads it from the chain.
  const Bytes& block = v.languages[0].uninstall_registry;
  std::string key = std::string(UNINSTALL_KEY) + "Orvex Test";
  ASSERT_EQ(block.size(), 8 + UNINSTALL_OPTIONS_SIZE + 8 + 4 + 2 * (4 + 2 + key.size()));
  EXPECT_EQ(block[0] | (block[1] << 8), UNINSTALL_OPTIONS);
  EXPECT_EQ(block[20] | (block[21] << 8), UNINSTALL_REGISTRY_KEYS);
  EXPECT_EQ(std::string(block.begin() + 38, block.begin() + 38 + key.size()), key);
  uint32_t first_root =
      block[32] | (block[33] << 8) | (block[34] << 16) | ((uint32_t)block[35] << 24);
  EXPECT_EQ(first_root, ROOT_HKLM) << "first under the machine";
  EXPECT_EQ(item_destination_kind(r[5]), DEST_FONTS);
  Bytes de_list = v.languages[1].items;
  ASSERT_TRUE(prepare_item_list(de_list.data(), (uint32_t)de_list.size()));
  EXPECT_EQ(item_list_count(de_list.data()), 5u) << "the font is for English only";

  EXPECT_EQ(v.uninstaller,
            Bytes({'M', 'Z', ' ', 'u', 'n', 'i', 'n', 's', 't', 'a', 'l', 'l', 'e', 'r'}));

  // Pictures: 24-bit bottom-up DIBs; the background one as a .bmp file.
  for (const ChunkView& c : v.chunks) {
    if (c.type == CHUNK_PAGE_PICTURES) {
      ASSERT_GE(c.content.size(), 12u);
      uint32_t count = c.content[0];
      EXPECT_EQ(count, 2u);
      for (uint32_t n = 1; n <= count; ++n) {
        uint32_t at = c.content[4 * n] | (c.content[4 * n + 1] << 8) | (c.content[4 * n + 2] << 16);
        const uint8_t* d = &c.content[at];
        EXPECT_EQ(d[0], 40);   // BITMAPINFOHEADER
        EXPECT_EQ(d[14], 24);  // bits per pixel
        EXPECT_LT(d[11], 0x80) << "positive height: bottom-up";
      }
    }
    if (c.type == CHUNK_BACKGROUND_PICTURE) {
      EXPECT_EQ(c.content[0], 'B');
    }
  }
  EXPECT_EQ(verify(fx.dir / "setup.exe"), 0);
}

TEST(BuilderRoundTrip, InspectJsonNamesTheFields) {
  Fixture fx;
  ASSERT_TRUE(build_project(fx.dir, PROJECT).ok);
  PackageView v;
  std::string error;
  ASSERT_TRUE(open_package(fx.dir / "setup.exe", &v, &error));
  nlohmann::ordered_json j = package_json(v);
  EXPECT_EQ(j["chunks"][0]["type"], CHUNK_SETUP_HEADER);
  EXPECT_EQ(j["chunks"].back()["type"], CHUNK_END);
  EXPECT_EQ(j["header"]["pages"].size(), 11u);
  EXPECT_TRUE(j["header"]["pages"][1].is_null());
  EXPECT_EQ(j["header"]["pages"][10]["controls"][0]["id"], 100);
  EXPECT_EQ(j["languages"][1]["product_name"],
            "Orvex Pr\xC3\xBC"
            "fung")
      << "byte 0xFC shown as U+00FC";
  const auto& app = j["languages"][0]["items"][4];
  EXPECT_EQ(app["strings"]["relative_path"], "app.exe");
  EXPECT_EQ(app["version_ms"], 0x00020003);
  std::vector<std::string> options = app["options"];
  EXPECT_NE(std::find(options.begin(), options.end(), "ITEM_HAS_VERSION"), options.end());
  EXPECT_NE(std::find(options.begin(), options.end(), "STAGE_4"), options.end());
  EXPECT_EQ(j["languages"][0]["groups"][7].size(), 33u);
  EXPECT_EQ(j["languages"][0]["groups"][8].size(), 7u);
  EXPECT_EQ(j["data_length"], j["chunks"].back()["body_size"]);
}

TEST(BuilderRoundTrip, ReproducibleWhateverTheThreadsAndFolders) {
  Fixture fx;
  for (int i = 0; i < 40; ++i)
    write_file(fx.dir / ("payload/docs/n" + std::to_string(i) + ".bin"), noise(5000 + i * 300, i));
  ASSERT_TRUE(build_project(fx.dir, PROJECT, 1, fx.dir / "one.exe").ok);
  ASSERT_TRUE(build_project(fx.dir, PROJECT, 8, fx.dir / "eight.exe").ok);
  ASSERT_TRUE(build_project(fx.dir, PROJECT, 8, fx.dir / "again.exe").ok);
  Bytes one = read_bytes(fx.dir / "one.exe");
  EXPECT_EQ(one, read_bytes(fx.dir / "eight.exe"));
  EXPECT_EQ(one, read_bytes(fx.dir / "again.exe"));
  // The same project elsewhere gives the same bytes: no host path inside.
  TempDir other;
  fs::copy(fx.dir.path(), other.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // The program's time goes into the package (file_times); copying keeps it.
  fs::last_write_time(other / "payload/bin/app.exe",
                      fs::last_write_time(fx.dir / "payload/bin/app.exe"));
  ASSERT_TRUE(build_project(other, PROJECT, 4, other / "moved.exe").ok);
  EXPECT_EQ(one, read_bytes(other / "moved.exe"));
}

TEST(BuilderRoundTrip, VolumesWithAnEntryCrossingParts) {
  TempDir dir;
  write_file(dir / "payload/a.bin", noise(30000, 1));
  write_file(dir / "payload/b.bin", noise(30000, 2));
  write_file(dir / "payload/c.bin", noise(30000, 3));
  write_file(dir / "payload/d.bin", noise(30000, 1));  // same as a.bin, listed after the others
  Built b = build_project(dir,
                          "[product]\nname = \"V\"\n[build]\npayload = \"payload\"\n"
                          "first_part_max = \"40000\"\nvolume_max = \"25000\"\n"
                          "[[files]]\nsource = \"*.bin\"\n");
  ASSERT_TRUE(b.ok) << b.all_errors();
  EXPECT_LE(fs::file_size(dir / "setup.exe"), 40000u);
  ASSERT_GE(b.summary.volumes.size(), 3u);
  for (const std::string& p : b.summary.volumes) EXPECT_LE(fs::file_size(p), 25000u) << p;
  PackageView v;
  std::string error;
  ASSERT_TRUE(open_package(dir / "setup.exe", &v, &error));
  // Part boundaries, and the part each record's entry starts and ends in.
  std::vector<uint64_t> ends = {v.data_length};
  for (const VolumeView& vol : v.volumes) ends.push_back(ends.back() + vol.data.size());
  auto part = [&](uint64_t off) {
    return (size_t)(std::upper_bound(ends.begin(), ends.end(), off) - ends.begin());
  };
  Bytes list = v.languages[0].items;
  ASSERT_TRUE(prepare_item_list(list.data(), (uint32_t)list.size()));
  ItemRecord r = item_list_first(list.data());
  size_t current = 0;
  bool crossing = false;
  for (uint32_t i = 0; i < item_list_count(list.data()); ++i, r = next_record(r)) {
    uint64_t start = item_data_offset(r), last = start + item_packed_size(r) - 1;
    EXPECT_GE(part(start), current)
        << item_string(r, ITEM_RELATIVE_PATH) << ": the engine only reads forward across parts";
    crossing = crossing || part(start) != part(last);
    current = part(last);
  }
  EXPECT_TRUE(crossing) << "some entry runs from one part into the next";
  EXPECT_EQ(b.summary.entries, 5u)
      << "the uninstaller's texts, and d.bin gets its own copy: a.bin lies in an earlier part";
  EXPECT_EQ(verify(dir / "setup.exe"), 0);
  // A missing volume makes verify fail, not crash.
  fs::remove(b.summary.volumes.back());
  EXPECT_NE(verify(dir / "setup.exe"), 0);
}

TEST(BuilderRoundTrip, ExtractWritesThePayloadAndRefusesUnsafeNames) {
  Fixture fx;
  ASSERT_TRUE(build_project(fx.dir, PROJECT).ok);
  TempDir out;
  EXPECT_EQ(extract(fx.dir / "setup.exe", out / "x"), 0);
  EXPECT_EQ(read_bytes(out / "x/app.exe"), fx.app);
  EXPECT_EQ(read_bytes(out / "x/docs/readme-copy.txt"),
            read_bytes(fx.dir / "payload/docs/readme.txt"));
  EXPECT_TRUE(fs::is_directory(out / "x/data"));
  EXPECT_EQ(read_bytes(out / "x/#Fonts#/demo.ttf"), read_bytes(fx.dir / "payload/fonts/demo.ttf"));

  // A package whose item names leave the folder.
  writer::PackageWriter w;
  writer::DataArea data;
  Bytes evil = {'x'};
  writer::StoredEntry e = data.add(evil.data(), evil.size(), {writer::Method::zlib, 6});
  std::vector<writer::ItemEntry> items(3);
  items[0].relative_path = "..\\evil.txt";
  items[1].relative_path = "sub\\..\\..\\evil2.txt";
  items[2].relative_path = "C:\\evil3.txt";
  for (auto& it : items) {
    it.set_contents(e);
    it.flags = ITEM_OS_MASK;
  }
  Bytes list;
  ASSERT_TRUE(writer::item_list(items, &list, nullptr));
  Bytes table(MT_FIXED_SIZE, 0);
  table[MT_OFFSET_PAGE_SEQUENCE] = MT_PAGE_SEQUENCE_END;
  w.add_chunk(CHUNK_MESSAGE_TABLE, table);
  w.add_chunk(CHUNK_ITEM_LIST, list);
  w.set_data_area(data.bytes());
  Bytes setup;
  ASSERT_TRUE(w.write_setup(Bytes(2000, 0), &setup, nullptr));
  write_file(out / "evil.exe", setup);
  Diagnostics diag;
  EXPECT_NE(extract_command(out / "evil.exe", out / "inside", "", true, diag), 0);
  ASSERT_EQ(diag.errors().size(), 4u) << "each refused name, then the count";
  for (const char* name : {"..\\evil.txt", "sub\\..\\..\\evil2.txt", "C:\\evil3.txt"})
    EXPECT_TRUE(std::any_of(diag.errors().begin(), diag.errors().end(), [&](const std::string& e) {
      return e.find("refusing the unsafe name \"" + std::string(name) + "\"") != std::string::npos;
    })) << name;
  EXPECT_EQ(diag.errors().back(), "orvex-build: 3 items could not be extracted");
  EXPECT_FALSE(fs::exists(out / "evil.txt"));
  EXPECT_FALSE(fs::exists(out / "evil2.txt"));
  EXPECT_TRUE(fs::is_empty(out / "inside"));
}

// A folder of its own small file system, for as long as the test runs.
class SmallDisk {
 public:
  SmallDisk(const std::string& dir, const char* size) : dir_(dir) {
    fs::create_directories(dir);
    mounted_ = mount("tmpfs", dir.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::string dir_;
  bool mounted_ = false;
};

TEST(BuilderRoundTrip, ExtractStopsAtTheFirstWriteError) {
  TempDir dir;
  for (int i = 0; i < 8; ++i)
    write_file(dir / ("payload/f" + std::to_string(i) + ".bin"), noise(20000, i + 1));
  ASSERT_TRUE(build_project(dir,
                            "[product]\nname = \"F\"\n[build]\npayload = \"payload\"\n"
                            "[[files]]\nsource = \"*.bin\"\n")
                  .ok);
  SmallDisk disk(dir / "disk", "64k");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  Diagnostics diag;
  EXPECT_EQ(extract_command(dir / "setup.exe", dir / "disk/out", "", true, diag), 1);
  ASSERT_EQ(diag.errors().size(), 1u) << "one message for a full disk, not one per file";
  EXPECT_NE(diag.errors()[0].find("No space left on device; extract stopped after "),
            std::string::npos)
      << diag.errors()[0];
  size_t written = 0;
  for (const auto& e : fs::directory_iterator(dir / "disk/out")) {
    EXPECT_EQ(e.path().string().find("partial"), std::string::npos) << e.path();
    if (e.path().filename() == "Uninstall.exe") continue;  // the package's own, no payload file
    EXPECT_EQ(read_bytes(e.path().string()),
              read_bytes(dir / ("payload/" + e.path().filename().string())));
    ++written;
  }
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, 8u);
}

TEST(BuilderRoundTrip, DamagedSetupFilesEndInErrors) {
  Fixture fx;
  ASSERT_TRUE(build_project(fx.dir, PROJECT).ok);
  Bytes good = read_bytes(fx.dir / "setup.exe");
  std::string damaged = fx.dir / "damaged.exe";
  for (size_t cut : {size_t(1000), size_t(4100), good.size() / 2, good.size() - 5}) {
    write_file(damaged, Bytes(good.begin(), good.begin() + cut));
    EXPECT_NE(verify(damaged), 0) << cut;
    PackageView v;
    std::string error;
    if (open_package(damaged, &v, &error)) package_json(v);  // must not crash
  }
  // Flipped bytes in the data area, where every byte belongs to an entry.
  PackageView intact;
  std::string why;
  ASSERT_TRUE(open_package(fx.dir / "setup.exe", &intact, &why));
  for (size_t at = intact.data_start; at < good.size(); at += 97) {
    Bytes b = good;
    b[at] ^= 0x5A;
    write_file(damaged, b);
    PackageView v;
    std::string error;
    if (open_package(damaged, &v, &error)) {
      package_json(v);
    }
    EXPECT_NE(verify(damaged), 0) << at;
  }
}

TEST(BuilderRoundTrip, EmptyFilesWithEveryMethod) {
  for (const writer::MethodEntry& m : writer::methods()) {
    const std::string method = m.name;
    TempDir dir;
    write_file(dir / "payload/empty.txt", std::string());
    write_file(dir / "payload/one.txt", std::string("1"));
    Built b =
        build_project(dir, std::string("[product]\nname = \"E\"\n[build]\npayload = \"payload\"\n"
                                       "compression = \"") +
                               method + "\"\n[[files]]\nsource = \"*\"\n");
    ASSERT_TRUE(b.ok) << method << ": " << b.all_errors();
    EXPECT_EQ(verify(dir / "setup.exe"), 0) << method;
    EXPECT_EQ(extract(dir / "setup.exe", dir / "out"), 0) << method;
    EXPECT_TRUE(fs::exists(dir / "out/empty.txt")) << method;
    EXPECT_EQ(fs::file_size(dir / "out/empty.txt"), 0u) << method;
  }
}

// Every background option reaches the header, the screen-size list, the
// pictures and the title as the engine reads them.
TEST(BuilderRoundTrip, BackgroundOptionsAsTheEngineReadsThem) {
  TempDir dir;
  write_file(dir / "payload/app.exe", std::string("MZ program"));
  write_file(dir / "big.png", png_file(64, 48));
  write_file(dir / "small.bmp", bmp_file(40, 30));
  Built b = build_project(dir, R"(
[product]
name = "Orvex Test"
[background]
color = "#102030"
bottom_color = "#405060"
pictures = [{ file = "big.png", screen = [1024, 768] }, "small.bmp"]
placement = "tile"
horizontal = "right"
vertical = "bottom"
title = "{title}\n& more"
title_color = "#FFFF00"
shadow_color = "#202020"
title_align = "right"
title_font = { face = "Arial", size = 18, bold = true }
[build]
payload = "payload"
[[files]]
source = "app.exe"
)");
  ASSERT_TRUE(b.ok) << b.all_errors();
  PackageView v;
  std::string error;
  ASSERT_TRUE(open_package(dir / "setup.exe", &v, &error)) << error;
  SetupHeader h;
  const uint8_t* pages[PAGE_SLOTS] = {};
  static const uint8_t builtin[BUILTIN_PAGE_SIZE] = {};
  ASSERT_TRUE(resolve_setup_header(v.header.data(), (uint32_t)v.header.size(), builtin, &h, pages));
  EXPECT_EQ(h.flags & 0x337E, HDR_BACKGROUND_WINDOW | HDR_GRADIENT | HDR_PICTURE_TILE |
                                  HDR_PICTURE_RIGHT | HDR_PICTURE_BOTTOM);
  EXPECT_EQ(h.background_color_top, 0x00302010u);
  EXPECT_EQ(h.background_color_bottom, 0x00605040u);

  Bytes sizes, text, style;
  std::vector<Bytes> pictures;
  for (const ChunkView& c : v.chunks) {
    if (c.type == CHUNK_SCREEN_SIZES) sizes = c.content;
    if (c.type == CHUNK_BACKGROUND_PICTURE) pictures.push_back(c.content);
    if (c.type == CHUNK_BACKGROUND_TEXT) text = c.content;
    if (c.type == CHUNK_BACKGROUND_TEXT_STYLE) style = c.content;
  }
  const uint32_t expected_sizes[] = {2, 1024, 768, 40, 30};  // given, else the picture's own
  ASSERT_EQ(sizes.size(), sizeof expected_sizes);
  EXPECT_EQ(0, std::memcmp(sizes.data(), expected_sizes, sizeof expected_sizes));
  ASSERT_EQ(pictures.size(), 2u);
  BackgroundLayers l = read_background_layers(h, {pictures[0].data(), (uint32_t)pictures[0].size()},
                                              {text.data(), (uint32_t)text.size()},
                                              {style.data(), (uint32_t)style.size()});
  ASSERT_NE(l.picture, nullptr) << "the picture fits its chunk";
  int32_t width;
  std::memcpy(&width, l.picture + 4, 4);
  EXPECT_EQ(width, 64);
  ASSERT_NE(l.text, nullptr);
  EXPECT_EQ(std::string(l.text, l.text_length), "Orvex Test Setup\r\n& more");
  EXPECT_EQ(l.style.text_color, 0x0000FFFFu);
  EXPECT_EQ(l.style.shadow_color, 0x00202020u);
  EXPECT_EQ(l.style.align_right, 1u);
  EXPECT_EQ(l.style.font.height, -24);
  EXPECT_EQ(l.style.font.weight, 700);
  EXPECT_STREQ(l.style.font.face_name, "Arial");
}

// The entry's details: written in the language's code page in their fixed
// order (one not given is empty) and shown by inspect; without any of them
// the package has no such chunk.
constexpr char FULL_ENTRY[] =
    "2.5\0Orvex Soci\xE9t\xE9\0bin\\app.ico\0https://orvex.example\0https://orvex.example/help\0"
    "{6F1C2A4E-0B7D-4E55-9A3B-2C1D7E8F9A10}";

TEST(BuilderRoundTrip, ProductEntryOnlyWhenTheProjectGivesIt) {
  const std::string files = "[build]\npayload = \"payload\"\n[[files]]\nsource = \"app.exe\"\n";
  struct Case {
    std::string product;
    bool chunk;
    std::string body;
  } cases[] = {
      {"", false, ""},
      {"version = \"2.5\"\npublisher = \"Orvex Soci\xC3\xA9t\xC3\xA9\"\nicon = \"bin\\\\app.ico\"\n"
       "url = \"https://orvex.example\"\nhelp_url = \"https://orvex.example/help\"\n"
       "product_code = \"{6F1C2A4E-0B7D-4E55-9A3B-2C1D7E8F9A10}\"\n",
       true, std::string(FULL_ENTRY, sizeof FULL_ENTRY)},
      {"publisher = \"Orvex\"\n", true, std::string("\0Orvex\0\0\0\0\0", 11)},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir / "payload/app.exe", std::string("MZ program"));
    Built b = build_project(dir, "[product]\nname = \"Orvex Test\"\n" + c.product + files);
    ASSERT_TRUE(b.ok) << b.all_errors();
    PackageView v;
    std::string error;
    ASSERT_TRUE(open_package(dir / "setup.exe", &v, &error)) << error;
    auto chunk = std::find_if(v.chunks.begin(), v.chunks.end(),
                              [](const ChunkView& k) { return k.type == CHUNK_PRODUCT_ENTRY; });
    ASSERT_EQ(chunk != v.chunks.end(), c.chunk) << c.product;
    nlohmann::ordered_json j = package_json(v);
    EXPECT_EQ(j.contains("product_entry"), c.chunk);
    if (!c.chunk) continue;
    EXPECT_EQ(std::string(chunk->content.begin(), chunk->content.end()), c.body);
    EXPECT_TRUE(v.problems.empty());
    if (c.body.size() == sizeof FULL_ENTRY) {
      EXPECT_EQ(j["product_entry"]["publisher"], "Orvex Soci\xC3\xA9t\xC3\xA9");
      EXPECT_EQ(j["product_entry"]["icon"], "bin\\app.ico");
      // The uninstaller deletes the key the product code names.
      ASSERT_EQ(v.languages.size(), 1u);
      const Bytes& keys = v.languages[0].uninstall_registry;
      std::string key = std::string(UNINSTALL_KEY) + "{6F1C2A4E-0B7D-4E55-9A3B-2C1D7E8F9A10}";
      EXPECT_NE(std::string(keys.begin(), keys.end()).find(key), std::string::npos);
    }
  }
}

// The double-size variants of the page pictures: their own chunk, listed by
// the number of the picture, only when a project gives one; the pictures
// themselves stay as they are.
TEST(BuilderRoundTrip, PictureDoublesOnlyWhenTheProjectGivesThem) {
  const std::string base =
      "[product]\nname = \"Orvex Test\"\n[build]\npayload = \"payload\"\n"
      "[[files]]\nsource = \"app.exe\"\n[wizard.panel]\npicture = \"side.bmp\"\n"
      "[wizard.banner]\npicture = \"banner.png\"\n";
  auto chunk_of = [](const PackageView& v, uint16_t type) {
    auto c = std::find_if(v.chunks.begin(), v.chunks.end(),
                          [&](const ChunkView& k) { return k.type == type; });
    return c == v.chunks.end() ? nullptr : &*c;
  };
  Bytes pictures[2];
  for (int with_double = 0; with_double < 2; ++with_double) {
    TempDir dir;
    write_file(dir / "payload/app.exe", std::string("MZ program"));
    write_file(dir / "side.bmp", bmp_file(164, 100));
    write_file(dir / "banner.png", png_file(40, 30, 0));
    write_file(dir / "banner@2x.png", png_file(80, 60, 0));
    Built b = build_project(dir, base + (with_double ? "picture_2x = \"banner@2x.png\"\n" : ""));
    ASSERT_TRUE(b.ok) << b.all_errors();
    PackageView v;
    std::string error;
    ASSERT_TRUE(open_package(dir / "setup.exe", &v, &error)) << error;
    const ChunkView* page = chunk_of(v, CHUNK_PAGE_PICTURES);
    ASSERT_NE(page, nullptr);
    pictures[with_double] = page->content;
    const ChunkView* doubles = chunk_of(v, CHUNK_PICTURE_DOUBLES);
    ASSERT_EQ(doubles != nullptr, with_double == 1);
    if (!doubles) continue;
    // Picture 1 is the panel's (the welcome page comes first), 2 the banner's.
    const Bytes& d = doubles->content;
    auto u32 = [&](const Bytes& b, size_t at) {
      return (uint32_t)(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24);
    };
    ASSERT_EQ(u32(d, 0), 2u);
    EXPECT_EQ(u32(d, 4), 0u) << "the panel's picture has no double";
    uint32_t at = u32(d, 8);
    ASSERT_LT(at + 12, d.size());
    EXPECT_EQ(u32(d, at + 4), 80u);
    EXPECT_EQ(u32(d, at + 8), 60u);
    EXPECT_EQ(u32(page->content, u32(page->content, 8) + 4), 40u);
  }
  EXPECT_EQ(pictures[0], pictures[1]);
}

TEST(BuilderRoundTrip, EntryKeysThatCannotBeUsed) {
  const std::pair<const char*, const char*> cases[] = {
      {"icon", "C:\\\\app.ico"},      {"icon", "..\\\\app.ico"}, {"icon", "\\\\app.ico"},
      {"icon", "#Nowhere#\\\\a.ico"}, {"product_code", ""},      {"product_code", "a\\\\b"}};
  for (const auto& [key, value] : cases) {
    TempDir dir;
    write_file(dir / "payload/app.exe", std::string("MZ program"));
    Built b = build_project(dir, std::string("[product]\nname = \"Orvex Test\"\n") + key + " = \"" +
                                     value +
                                     "\"\n[build]\npayload = \"payload\"\n[[files]]\nsource = "
                                     "\"app.exe\"\n");
    EXPECT_FALSE(b.ok) << key << " = " << value;
    EXPECT_NE(b.all_errors().find(key), std::string::npos) << value << ": " << b.all_errors();
  }
}
