// The project: everything a project file says, checked and with defaults
// filled in, before any payload file is read.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "orvex/items.h"
#include "orvex/pages.h"
#include "orvex/setup_header_format.h"
#include "project/diagnostics.h"
#include "writer/encoder.h"
#include "writer/header_writer.h"

namespace orvex::build {

// Destination kinds of an item (the numbers are the package's).
enum class DestKind : uint32_t {
  install = DEST_INSTALL_DIR,
  windows = DEST_WINDOWS,
  shared = DEST_SHARED,
  fonts = DEST_FONTS,
  desktop = DEST_DESKTOP,
  custom = DEST_CUSTOM,
  documents = DEST_DOCUMENTS,
  appdata = DEST_APPDATA,
};

enum class Register { none, self, type_library, reg_file };

struct Picture {
  std::string path;  // absolute path on the build machine
  Where where;
  // A wizard picture's double-size variant for screens above 96 DPI
  // ("picture_2x" beside "picture"); empty: none.
  std::string double_path = {};
  Where double_where = {};
};

struct Font {
  std::string face = "Tahoma";
  int height = -11;  // LOGFONT height: negative = character height in pixels
  int weight = 400;
  bool italic = false;
  bool underline = false;
  int charset = 1;  // DEFAULT_CHARSET
};

// One control record of a layout.
using Control = writer::ControlRecord;

// Far above what a page shows; each control is a window the engine makes
// whenever the page is shown.
constexpr size_t CONTROL_LIST_LIMIT = 256;

struct ControlList {
  bool given = false;  // the project gives its own list
  std::vector<Control> controls;
  Where where;
};

// Look of one page kind. Unset values take the wizard's defaults.
struct PageStyle {
  std::optional<bool> banner;
  std::optional<bool> panel;
  std::optional<uint32_t> page_color, text_color, box_color;
  std::optional<uint32_t> banner_color, banner_text_color, panel_color;
  std::optional<Picture> banner_picture, panel_picture;
  ControlList controls, banner_controls;
};

struct BannerDefaults {
  int height = 58;
  uint32_t color = 0x00FFFFFF;
  uint32_t text_color = NO_COLOR;
  std::optional<Picture> picture;
  bool picture_right = true;
  bool vcenter = true;
  bool frame = false;
  bool line = true;
};

struct PanelDefaults {
  int width = 164;
  uint32_t color = 0x00FFFFFF;
  std::optional<Picture> picture;
  bool center = false;
  bool frame = false;
  bool line = false;
};

struct Wizard {
  int width = 497;
  int height = 360;
  Font font;
  bool themed_controls = true;
  uint32_t page_color = NO_COLOR;
  uint32_t text_color = NO_COLOR;
  uint32_t box_color = NO_COLOR;
  // Welcome and finish pages: white by default, as in the classic wizard.
  uint32_t outer_page_color = 0x00FFFFFF;
  int button_bar_height = 46;
  uint32_t button_bar_color = NO_COLOR;
  bool button_bar_line = true;
  ControlList button_bar_controls;
  BannerDefaults banner;
  PanelDefaults panel;
  PageStyle pages[PAGE_KIND_COUNT];
  // Which language a run of several starts in: the one of the user's
  // Windows language (match_user_language), chosen in a dialog first.
  bool match_user_language = false;
  bool language_dialog = false;
  Where language_dialog_where;
};

// A background picture and the screen size it is chosen for (0: its own size).
struct BackgroundPicture {
  Picture picture;
  int screen_width = 0;
  int screen_height = 0;
};

struct Background {
  bool enabled = false;
  uint32_t top_color = 0x00800000;
  uint32_t bottom_color = 0x00000000;
  bool gradient = true;
  bool maximized = false;
  bool framed = false;
  std::vector<BackgroundPicture> pictures;  // screen-size variants
  std::string placement = "place";          // tile, stretch, or place by horizontal and vertical
  std::string horizontal = "center";
  std::string vertical = "center";
  // Title drawn in the top corner, in the first language's code page.
  std::optional<std::string> title;
  Where title_where;
  uint32_t title_color = 0x00FFFFFF;
  uint32_t shadow_color = 0x00000000;
  bool align_right = false;
  Font title_font{"Times New Roman", -32, 700, true, false, 1};
};

// Far above what a menu holds; each folder is made and given its shortcut
// one after the other during the installation.
constexpr size_t MENU_FOLDER_LIMIT = 64;            // of one shortcut
constexpr size_t PROJECT_MENU_FOLDER_LIMIT = 1024;  // of all shortcuts

struct Shortcuts {
  std::vector<std::string> menu_folders;
  std::string menu_name;
  std::string menu_arguments;
  std::string menu_icon;
  int icon_index = 0;
  int menu_show = 0;  // 0 normal, 1 minimised, 2 maximised
  std::string desktop_name;
  std::string desktop_arguments;
  std::string desktop_icon;
  int desktop_show = 0;
  bool any() const { return !menu_name.empty() || !desktop_name.empty(); }
};

struct RunSpec {
  int stage = 0;  // 0 never, 1 to 4
  bool wait = false;
  bool document = false;
  bool after_restart = false;
  std::string parameters;
};

// The architecture of an item: the product's, or a 32-bit part of a 64-bit
// product (ITEM2_X86).
enum class ItemArch { product, x86, x64 };

// Options that apply to every file a rule matches.
struct ItemOptions {
  DestKind kind = DestKind::install;
  ItemArch arch = ItemArch::product;
  Where arch_where;
  std::string custom_folder;
  bool read_only = false;
  bool keep_existing = false;
  bool check_in_use = false;
  bool not_logged = false;
  bool shared = false;
  bool screen_saver = false;
  Register reg = Register::none;
  bool version_check = false;
  bool language_check = false;
  bool file_times = false;
  uint32_t systems = ITEM_OS_MASK;  // the Windows versions it is meant for: all
  Shortcuts shortcuts;
  RunSpec run;
  std::vector<std::string> languages;  // language codes; empty = every language
};

// A [[files]] entry: a pattern and what to do with what it matches.
struct FileRule {
  Where where;
  Where source_where;
  std::string source;  // glob, '/'-separated, relative to the payload root
  std::vector<std::string> exclude;
  std::string destination;  // folder below the destination, '\'-separated
  bool optional = false;    // matching nothing is not an error
  ItemOptions options;
};

// A [[folders]] entry: an empty folder to create.
struct FolderRule {
  Where where;
  std::string path;  // '\'-separated, below the destination
  ItemOptions options;
};

struct Text {
  std::string utf8;
  Where where;
};

struct Language {
  Where where;
  std::string code;                   // "en", "fr", "de", or any code with a base
  std::string base;                   // built-in texts it starts from
  int code_page = 1252;               // default: the code's (or the base's) built-in one
  uint16_t language_id = 0;           // Windows language id; default: the code's; 0 none
  std::optional<Text> language_name;  // in the language dialog; default: the code's own name
  bool code_failed = false;           // its code was reported wrong
  std::optional<Text> product_name, title, default_folder;
  std::optional<std::vector<int>> page_sequence;
  Where page_sequence_where;
  std::optional<Picture> licence_file, information_file;
  std::map<std::pair<int, int>, Text> texts;  // (group, index) overrides
  std::map<int, Text> uninstaller_texts;      // index overrides
  std::optional<Text> needs_64bit_text;       // a 64-bit product's words on 32-bit Windows
};

struct FolderLookup {
  bool given = false;
  uint32_t root = 2;
  std::string key, value;
  std::string ini_file, ini_section, ini_key;
  Where where;
};

struct Product {
  Text name;
  std::optional<Text> title;
  Text default_folder;
  std::optional<Text> label;
  FolderLookup lookup;
  bool folder_editable = true;
  bool append_product_to_folder = true;
  bool store_folder_registry = false;
  bool store_folder_ini = false;
  bool register_uninstall = true;
  bool uninstall_all_users = true;
  bool reuse_uninstaller = false;
  bool space_marked_only = false;
  bool finish_documents_button = false;
  bool finish_launch_option = false;
  bool install_without_progress_page = false;
  bool page_title_in_caption = false;
  // The entry in the list of installed programs (CHUNK_PRODUCT_ENTRY,
  // written only when one is given); the icon is below the folder.
  // product_code names the entry's key in place of the product name.
  std::optional<Text> version, publisher, icon, url, help_url, product_code;
  // scope = "user": a setup that needs no administrator rights (its engine
  // and uninstaller ask for none; everything it writes is the user's).
  bool per_user = false;
  // shortcuts_for = "all-users": shortcuts in the folders of all users.
  bool common_shortcuts = false;
  // architecture = "x64": a 64-bit product (CHUNK_ARCHITECTURE).
  bool x64 = false;
  Where architecture_where;
};

struct RegistryKey {
  uint32_t root = 0x80000001;
  std::string key;
  Where where;
};

struct Uninstaller {
  bool enabled = true;  // every package carries one unless the project says not
  Picture program;
  std::string name = "Uninstall.exe";  // written into the install folder
  Where name_where;
  uint32_t option_bits = 2;
  std::vector<RegistryKey> registry_keys;
};

// [sign]: setup.exe and the uninstaller it carries are signed with this
// certificate (by osslsigncode); the command line's --sign and its options
// take the place of these keys.
struct SignSettings {
  Picture file;                  // the PKCS#12 file (certificate and key); empty path: not signed
  Picture password_file;         // its password, the file's first line; empty path: none
  std::string timestamp;         // an RFC 3161 time-stamp server, empty: none
  std::string description, url;  // shown by Windows beside the signature
  Where where;
};

// Solid blocks (LZMA): none, one run of blocks for the whole payload, or
// blocks that never cross a destination folder.
enum class Solid { none, all, per_folder };

struct BuildSettings {
  writer::Method method = writer::Method::zlib;
  int level = 9;
  uint32_t dictionary = 0;  // LZMA: the largest window (the level's unless given); else 0
  Solid solid = Solid::none;
  bool x86_filter = true;            // LZMA: Windows programs and libraries through the x86 filter
  std::string output = "setup.exe";  // relative to the project folder
  Where output_where;
  std::string payload_root;  // absolute
  Where payload_root_where;
  bool payload_given = false;   // false: the project folder
  uint64_t first_part_max = 0;  // 0 = no limit below 2 GiB
  uint64_t volume_max = 0;
  Where volumes_where;
};

struct Project {
  std::string file;  // the project file as given
  std::string dir;   // its folder, absolute
  Product product;
  std::vector<Language> languages;
  Wizard wizard;
  Background background;
  std::vector<FileRule> files;
  std::vector<FolderRule> folders;
  Uninstaller uninstaller;
  SignSettings sign;
  BuildSettings build;
};

// Reads and checks a project file. Problems go to `diag`; the result is
// usable only when diag.failed() is false.
Project load_project(const std::string& path, Diagnostics& diag);
Project parse_project(const std::string& text, const std::string& path, const std::string& dir,
                      Diagnostics& diag);

// Page kinds by name (PAGE_NAMES, and "license"); -1 when unknown.
int page_kind(const std::string& name);
const char* page_name(int kind);

}  // namespace orvex::build
