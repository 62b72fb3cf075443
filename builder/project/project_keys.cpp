/*
 * Describes the keys a project may hold as a tree of sections, each key with its kind, limits,
 * default and help text. Small helpers fill ProjectKey records, section functions collect them in
 * function-local statics, and table keys point to the sections below, with project_root_keys at
 * the top. A section is built on its first call, and its initializer calls the functions of its
 * child sections, so those calls must never form a cycle. find_key and key_names query one
 * section, including those whose names come from message or page lists. Separately,
 * note_unlisted_key_lookup keeps a process-wide list of distinct paths.
 */
#include "project/project_keys.h"

#include "orvex/pages.h"
#include "project/project.h"
#include "texts/messages.h"
#include "writer/encoder.h"

namespace orvex::build {

namespace {

// Base of the other helpers. It leaves the limits, choices, section and required mark at
// ProjectKey's own defaults until a caller sets them. default_json is JSON source rather than a
// plain value: a string carries its own quotes, as in "\"Tahoma\"", while a number is bare, as in
// "8". Left empty, it states no default.
ProjectKey key(std::string name, KeyKind kind, std::string description,
               std::string default_json = {}) {
  ProjectKey k;
  k.name = std::move(name);
  k.kind = kind;
  k.description = std::move(description);
  k.default_json = std::move(default_json);
  return k;
}
// The JSON quotes of a default are not added here. A caller that passes a bare word would store
// something that is not a JSON string.
ProjectKey text(std::string name, std::string description, std::string default_json = {}) {
  return key(std::move(name), KeyKind::text, std::move(description), std::move(default_json));
}
// Takes a bool and spells it as the JSON word, so a flag always states a default, whereas text or
// number can leave it out.
ProjectKey flag(std::string name, bool default_value, std::string description) {
  return key(std::move(name), KeyKind::boolean, std::move(description),
             default_value ? "true" : "false");
}
// Both ends belong to the range: stage is declared with 1 and 4 and described as "1 to 4". The
// limits are 64-bit because window styles reach 0xFFFFFFFF, or 4294967295, which a signed 32-bit
// integer cannot hold. The default is not compared with the limits, so keep them in step.
ProjectKey number(std::string name, int64_t min, int64_t max, std::string description,
                  std::string default_json = {}) {
  ProjectKey k =
      key(std::move(name), KeyKind::integer, std::move(description), std::move(default_json));
  k.min = min;
  k.max = max;
  return k;
}
ProjectKey color(std::string name, std::string description, std::string default_json = {}) {
  return key(std::move(name), KeyKind::color, std::move(description), std::move(default_json));
}
// The default has to be one of the words, in JSON quotes: {"x86", "x64"} goes with "\"x86\"".
// Nothing here compares the two, so renaming a word means changing both places.
ProjectKey choice(std::string name, std::vector<std::string> words, std::string description,
                  std::string default_json = {}) {
  ProjectKey k =
      key(std::move(name), KeyKind::choice, std::move(description), std::move(default_json));
  k.choices = std::move(words);
  return k;
}
// The caller picks the sort of list through kind, texts or text_list in this table. Without words
// the entries have no fixed set, as for the patterns of exclude; with words they are named, as for
// systems.
ProjectKey list(std::string name, KeyKind kind, std::string description,
                std::vector<std::string> words = {}) {
  ProjectKey k = key(std::move(name), kind, std::move(description));
  k.choices = std::move(words);
  return k;
}
// Stores the address of the section, not a copy, so the section must outlive the key. The section
// functions ensure this by returning references to statics; a temporary passed here would leave a
// dangling pointer.
ProjectKey table(std::string name, const KeySection& section, std::string description) {
  ProjectKey k = key(std::move(name), KeyKind::table, std::move(description));
  k.section = &section;
  return k;
}
// Differs from table in the kind alone: the key holds a list, and the one section describes each
// element of it, as with the files rules.
ProjectKey tables(std::string name, const KeySection& section, std::string description) {
  ProjectKey k = key(std::move(name), KeyKind::tables, std::move(description));
  k.section = &section;
  return k;
}
// Wraps the result of another helper, so a key of whatever kind can be marked without losing its
// settings: required(number("id", 0, 65535, ...)) keeps both limits and adds the mark.
ProjectKey required(ProjectKey k) {
  k.required = true;
  return k;
}

// registry_key_keys copies this as the range HIVES to HIVES + 4, so that 4 must follow the number
// of entries. folder_lookup_keys spells out its own list because it has the extra word
// "HKLM+HKCU".
const char* const HIVES[] = {"HKCR", "HKCU", "HKLM", "HKU"};

// Yields the same names as key_names does for KeyNames::pages. A spelling added to one must be
// added to the other, or page_sequence and the pages section would know different names.
std::vector<std::string> page_names_list() {
  std::vector<std::string> names(PAGE_NAMES, PAGE_NAMES + PAGE_KIND_COUNT);
  names.push_back("license");
  return names;
}

// Serves both the wizard's font and the background's title_font, so a change here reaches both.
// height stands in for size and weight for bold, but the records are independent and do not
// express that one replaces the other.
const KeySection& font_keys() {
  static const KeySection s{
      "font",
      {text("face", "font face, 1 to 31 characters", "\"Tahoma\""),
       number("size", 1, 200, "size in points (at 96 DPI)", "8"),
       number("height", -500, 500,
              "LOGFONT height in place of size: negative for the character "
              "height in pixels"),
       flag("bold", false, "bold (weight 700)"),
       number("weight", 100, 900, "weight in place of bold", "400"),
       flag("italic", false, "italic"), flag("underline", false, "underlined"),
       number("charset", 0, 255, "LOGFONT character set", "1")}};
  return s;
}

// Holds two ways to name the stored folder: root, key and value for the registry, or the three ini
// keys. None is marked required, because a project that uses one way leaves the other out. That
// the ini keys belong together is said in the help text alone.
const KeySection& folder_lookup_keys() {
  static const KeySection s{
      "folder_lookup",
      {choice("root", {"HKCR", "HKCU", "HKLM", "HKU", "HKLM+HKCU"},
              "registry root of the stored folder", "\"HKLM\""),
       text("key", "registry key of the stored folder"),
       text("value",
            "value name; with HKLM+HKCU \"MachineName\\\\UserName\": the folder is "
            "stored under HKLM, and under HKCU only when HKLM refuses"),
       text("ini_file", "or an INI key (all three needed): the file"),
       text("ini_section", "the INI section"), text("ini_key", "the INI key")}};
  return s;
}

// name is the one key marked required. The default of default_folder is told in its description
// and not in default_json, because it is composed from the product's name and so is no fixed
// value.
const KeySection& product_keys() {
  static const KeySection s{
      "product",
      {required(text("name", "product name of every language")),
       choice("scope", {"machine", "user"},
              "\"user\": a per-user setup that needs no administrator rights", "\"machine\""),
       choice("architecture", {"x86", "x64"},
              "\"x64\": a 64-bit product, installed on 64-bit Windows only", "\"x86\""),
       choice("shortcuts_for", {"user", "all-users"},
              "whose menu, Startup and desktop folders get the shortcuts", "\"user\""),
       text("title", "caption of the windows", "\"{product} Setup\""),
       text("default_folder",
            "the folder proposed; default \"#Program Files#\\\\<name>\"; "
            "\"#parent#\" allowed"),
       text("label", "a short label"),
       text("version", "entry in the list of programs: DisplayVersion"),
       text("publisher", "entry in the list of programs: Publisher"),
       text("icon",
            "entry in the list of programs: DisplayIcon, a path below the installation "
            "folder (path variables allowed)"),
       text("url", "entry in the list of programs: URLInfoAbout"),
       text("help_url", "entry in the list of programs: HelpLink"),
       text("product_code", "names the entry's key in place of the product name"),
       flag("folder_editable", true, "the folder can be typed and browsed"),
       flag("append_product_to_folder", true, "a browsed folder gets the product name appended"),
       list("store_folder", KeyKind::texts,
            "after a completed installation, write the chosen folder where folder_lookup reads it",
            {"registry", "ini"}),
       flag("register_uninstall", true,
            "list the product with the installed programs (unless the uninstaller is off)"),
       flag("uninstall_all_users", true,
            "the entry under HKEY_LOCAL_MACHINE; false: under HKEY_CURRENT_USER"),
       flag("reuse_uninstaller", false,
            "keep an uninstaller that an earlier setup completed and append to it"),
       flag("space_marked_only", false, "disk space: compare only check_in_use items and fonts"),
       flag("finish_documents_button", false,
            "finish page: a button that opens the stage-4 documents"),
       flag("finish_launch_option", false,
            "finish page: a check box that starts the stage-4 programs"),
       flag("install_without_progress_page", false,
            "install when the sequence skips the installation page"),
       flag("page_title_in_caption", false, "the window caption shows the page title"),
       table("folder_lookup", folder_lookup_keys(),
             "where an earlier installation's folder is found")}};
  return s;
}

// Returns an element of a vector filled once for groups 0 to TEXT_GROUPS - 1. The index is not
// checked, so group must lie in that range. texts_keys stores the addresses of these elements, so
// the vector must not grow or be reordered once it is built.
const KeySection& group_text_keys(int group) {
  static std::vector<KeySection> sections = [] {
    std::vector<KeySection> out;
    for (int g = 0; g < TEXT_GROUPS; ++g) {
      // The single "*" key stands for all texts of the group. KeyNames::group_texts together with
      // g tells key_names which roles to list, and find_key hands back this one record for each of
      // those names.
      KeySection s{std::string("texts.") + group_name(g),
                   {text("*", "a built-in text of the group, by name")},
                   KeyNames::group_texts,
                   g};
      out.push_back(s);
    }
    return out;
  }();
  return sections[group];
}

// A text is reached in two steps: the group's name in this section, then the text's own name in
// the section of that group. The lambda lets a loop fill the keys before they become the const
// static.
const KeySection& texts_keys() {
  static const KeySection s = [] {
    KeySection t{"texts", {}};
    for (int g = 0; g < TEXT_GROUPS; ++g)
      t.keys.push_back(table(group_name(g), group_text_keys(g),
                             std::string("texts of the ") + group_name(g) + " group"));
    return t;
  }();
  return s;
}

// A wildcard section like those of the text groups, but its names come from uninstaller_roles(),
// so it needs no group number.
const KeySection& uninstaller_texts_keys() {
  static const KeySection s{"uninstaller_texts",
                            {text("*", "a text of the uninstaller, by name (%s: the path)")},
                            KeyNames::uninstaller_texts};
  return s;
}

// title and default_folder also occur in product_keys; there they speak for the whole product,
// here for one language. page_sequence copies its permitted words from page_names_list once, when
// this section is first built.
const KeySection& language_keys() {
  static const KeySection s{
      "language",
      {required(text("code", "language code; built-in texts: \"en\", \"fr\", \"de\"")),
       text("base", "built-in texts another code starts from"),
       number("code_page", 0, 65535, "ANSI code page of the texts", "1252"),
       number("language_id", 0, 0xFFFF,
              "Windows language id (LANGID) of a code without built-in texts, for the choice"),
       text("language_name", "the language's name in its own language, for the dialog"),
       text("product_name", "the product name in this language"),
       text("needs_64bit_text", "a 64-bit product's message on 32-bit Windows"),
       text("title", "the caption in this language"),
       text("default_folder", "the proposed folder in this language"),
       text("licence_file", "text of the licence page (adds the page)"),
       text("information_file", "text of the information page (adds the page)"),
       list("page_sequence", KeyKind::text_list,
            "the pages in order; default: every page that has its texts", page_names_list()),
       table("texts", texts_keys(), "any built-in text, by group and name"),
       table("uninstaller_texts", uninstaller_texts_keys(), "texts of the uninstaller")}};
  return s;
}

// Shared by the button bar's controls and by a page's controls and banner_controls, so a key added
// here appears in all three. Positions have the range of a signed 16-bit number and may be
// negative; ids and sizes have that of an unsigned one.
const KeySection& control_keys() {
  static const KeySection s{
      "control",
      {required(choice(
           "kind",
           {"static", "edit", "button", "checkbox", "radio", "groupbox", "progress", "richtext"},
           "the kind of control")),
       required(number("id", 0, 65535, "control id")),
       number("style", 0, 0xFFFFFFFFll, "window style; default: the kind's"),
       number("ex_style", 0, 0xFFFFFFFFll, "extended window style", "0"),
       flag("text_box", false, "a text box (box_color)"),
       number("x", -32768, 32767, "left edge in pixels", "0"),
       number("y", -32768, 32767, "top edge in pixels", "0"),
       number("width", 0, 65535, "width in pixels", "0"),
       number("height", 0, 65535, "height in pixels", "0"), flag("fill", false, "fill the page")}};
  return s;
}

// That own buttons need certain ids stands in the help text, because a ProjectKey describes one
// key and has no field for a rule about the contents of a list.
const KeySection& button_bar_keys() {
  static const KeySection s{
      "button_bar",
      {number("height", 20, 400, "height in pixels", "46"),
       color("color", "background colour", "\"none\""),
       flag("line", true, "an etched line along its top"),
       tables("controls", control_keys(), "own buttons (need ids 1, 2 and 1045)")}};
  return s;
}

const KeySection& banner_keys() {
  static const KeySection s{
      "banner",
      {number("height", 1, 1000, "height in pixels", "58"),
       color("color", "background colour", "\"#FFFFFF\""),
       color("text_color", "text colour", "\"none\""),
       text("picture", "PNG or BMP; stored as a 24-bit DIB"),
       text("picture_2x", "the picture at twice its size, for screens above 96 DPI"),
       choice("picture_align", {"left", "right"}, "side of the picture", "\"right\""),
       flag("vcenter", true, "the picture centred vertically"),
       flag("frame", false, "a frame around the picture"),
       flag("line", true, "a line along its bottom")}};
  return s;
}

// Close to banner_keys, but measured by width instead of height, and line starts as false here
// while the banner's is true. Keep that in mind when carrying a change from one to the other.
const KeySection& panel_keys() {
  static const KeySection s{"panel",
                            {number("width", 1, 2000, "width in pixels", "164"),
                             color("color", "background colour", "\"#FFFFFF\""),
                             text("picture", "PNG or BMP; stored as a 24-bit DIB"),
                             text("picture_2x",
                                  "the picture at twice its size, for screens "
                                  "above 96 DPI"),
                             flag("center", false, "the picture centred"),
                             flag("frame", false, "a frame around the picture"),
                             flag("line", false, "a line beside it")}};
  return s;
}

// Settings for a single page that go beside the general ones in wizard_keys, banner_keys and
// panel_keys. The colours and pictures state no default here, so the table does not present an
// omitted one as having a fixed value.
const KeySection& page_style_keys() {
  static const KeySection s{
      "page",
      {flag("banner", true, "the page shows the banner"),
       flag("panel", false, "the page shows the side panel"),
       color("page_color", "background colour of the page"),
       color("text_color", "text colour of the page"),
       color("box_color", "colour of its edit fields and text boxes"),
       color("banner_color", "the banner's colour on this page"),
       color("banner_text_color", "the banner's text colour on this page"),
       color("panel_color", "the panel's colour on this page"),
       text("banner_picture", "the banner's picture on this page"),
       text("panel_picture", "the panel's picture on this page"),
       text("banner_picture_2x", "the banner's picture at twice its size, above 96 DPI"),
       text("panel_picture_2x", "the panel's picture at twice its size, above 96 DPI"),
       tables("controls", control_keys(), "an own control list replaces the classic one"),
       tables("banner_controls", control_keys(), "an own control list of the banner")}};
  return s;
}

// The "*" record leads to page_style_keys, so the pages all share one description. KeyNames::pages
// limits the names that find_key matches to the page names, "license" included.
const KeySection& pages_keys() {
  static const KeySection s{"pages",
                            {table("*", page_style_keys(), "the style of one page, by its name")},
                            KeyNames::pages};
  return s;
}

// The first call also builds the font, button bar, banner, panel and pages sections, and through
// them the control section, since their addresses are needed for the table keys.
const KeySection& wizard_keys() {
  static const KeySection s{
      "wizard",
      {number("width", 200, 4000, "client width in pixels", "497"),
       number("height", 150, 3000, "client height in pixels", "360"),
       flag("themed_controls", true, "visual styles for the controls"),
       flag("match_user_language", false,
            "several languages: start in the one of the user's Windows language"),
       flag("language_dialog", false, "several languages: let the user pick one first"),
       color("page_color", "inner pages", "\"none\""),
       color("outer_page_color", "welcome and finish", "\"#FFFFFF\""),
       color("text_color", "text colour", "\"none\""),
       color("box_color", "edit fields and text boxes", "\"none\""),
       table("font", font_keys(), "the wizard's font"),
       table("button_bar", button_bar_keys(), "the bar of buttons"),
       table("banner", banner_keys(), "the banner of every page but welcome and finish"),
       table("panel", panel_keys(), "the side panel of welcome and finish"),
       table("pages", pages_keys(),
             "per page: welcome, information, licence, directory, "
             "confirmation, installation, finish")}};
  return s;
}

const KeySection& background_picture_keys() {
  static const KeySection s{
      "background_picture",
      {required(text("file", "the picture file")),
       key("screen", KeyKind::screen, "[width, height]: the screen size it is for")}};
  return s;
}

// picture names a single file, while pictures lists variants by screen size. horizontal and
// vertical concern the placement "place"; their help texts say so, as the records cannot tie one
// key to the value of another.
const KeySection& background_keys() {
  static const KeySection s{
      "background",
      {flag("enabled", true, "a full-screen window behind the wizard"),
       color("color", "top colour (the only one without gradient)", "\"#000080\""),
       color("bottom_color", "bottom colour, with gradient", "\"#000000\""),
       flag("gradient", true,
            "a gradient from color to bottom_color (default when bottom_color "
            "is given)"),
       flag("maximized", false, "maximized"),
       flag("framed", false, "a captioned, sizable window instead of a popup"),
       text("picture", "one picture"),
       [] {
         // None of the helpers sets a section for this kind, so a lambda called on the spot makes
         // the record and fills in section by hand. As with table, the address is that of a static
         // and stays valid.
         ProjectKey k = key("pictures", KeyKind::pictures, "screen-size variants of the picture");
         k.section = &background_picture_keys();
         return k;
       }(),
       choice("placement", {"tile", "stretch", "place"}, "how the picture is drawn", "\"place\""),
       choice("horizontal", {"left", "center", "right"}, "placement \"place\": across",
              "\"center\""),
       choice("vertical", {"top", "center", "bottom"}, "placement \"place\": down", "\"center\""),
       text("title", "drawn in the top corner with a shadow"),
       color("title_color", "title colour", "\"#FFFFFF\""),
       color("shadow_color", "4 pixels right of and below the title", "\"#000000\""),
       choice("title_align", {"left", "right"}, "the title's corner", "\"left\""),
       table("title_font", font_keys(), "the title's font")}};
  return s;
}

const KeySection& registry_key_keys() {
  // {HIVES, HIVES + 4} is a pair of pointers, so the vector copies the four strings between them;
  // it is not a list of two words.
  static const KeySection s{"registry_key",
                            {choice("root", {HIVES, HIVES + 4}, "hive", "\"HKCU\""),
                             required(text("key", "the key, deleted with its sub-keys"))}};
  return s;
}

const KeySection& uninstaller_keys() {
  static const KeySection s{
      "uninstaller",
      {flag("enabled", true, "false: no uninstaller, no uninstall entry"),
       text("program",
            "the uninstaller program; default: --uninstaller, else the one beside "
            "orvex-build"),
       text("name", "its name in the install folder", "\"Uninstall.exe\""),
       number("option_bits", 0, 0xFFFFFFFFll, "2: ask before removing; 0: do not ask", "2"),
       tables("registry_keys", registry_key_keys(),
              "keys it deletes with their sub-keys, besides the product's uninstall key")}};
  return s;
}

// file is marked required inside this section, while the root leaves sign itself optional, so the
// mark concerns a project that has a sign section.
const KeySection& sign_keys() {
  static const KeySection s{
      "sign",
      {required(text("file",
                     "the PKCS#12 file (.p12, .pfx) that signs the uninstaller and "
                     "setup.exe")),
       text("password_file", "a file whose first line is the certificate's password"),
       text("timestamp", "an RFC 3161 time-stamp server (http://...)"),
       text("description", "the signature's description (what Windows shows as the program)"),
       text("url", "the signature's web address")}};
  return s;
}

const KeySection& build_keys() {
  // The compression names and level limits are taken from writer::methods(), so a method added
  // there shows up here without an edit. The default "zlib" is written out and must remain one of
  // those names.
  static const KeySection s = [] {
    std::vector<std::string> methods;
    // The start values let the loop widen the range. With the limits named in the level text,
    // 1-12, 1-9 and 0-9, the result is 0 to 12. This covers the methods together: 12 is inside it
    // although bzip2 ends at 9, so a level within the range need not suit the chosen method. With
    // no methods at all, 99 to 0 would remain, a range that holds nothing.
    int min_level = 99, max_level = 0;
    for (const writer::MethodEntry& m : writer::methods()) {
      methods.push_back(m.name);
      min_level = std::min(min_level, m.min_level);
      max_level = std::max(max_level, m.max_level);
    }
    return KeySection{
        "build",
        {text("output", "inside the project folder (else use --output)", "\"setup.exe\""),
         text("payload", "the folder file patterns are relative to; default: the project folder"),
         choice("compression", methods, "compression of the files and chunk bodies", "\"zlib\""),
         number("level", min_level, max_level, "zlib 1-12, bzip2 1-9, lzma 0-9", "9"),
         key("dictionary", KeyKind::size,
             "lzma: the dictionary (window) size, such as \"64m\" (4 KiB to 64 MiB)"),
         [] {
           // The kind itself covers true and false, so choices holds just the extra word. Built in
           // a lambda because choice() would set a different kind.
           ProjectKey k = key("solid", KeyKind::flag_or_choice,
                              "lzma: files share blocks (true), blocks never cross a destination "
                              "folder (\"per-folder\"), or each file alone (false)",
                              "false");
           k.choices = {"per-folder"};
           return k;
         }(),
         flag("x86_filter", true,
              "lzma: the x86 branch filter for x86 and x64 programs and libraries (PE and ELF)"),
         key("first_part_max", KeyKind::size, "size of setup.exe at most (disk spanning)"),
         key("volume_max", KeyKind::size, "size of each volume file at most (disk spanning)")}};
  }();
  return s;
}

// These three arrays are copied as pointer ranges with the counts 7, 8 and 3 written at the places
// of use. When an array grows, raise its count or the last word is left out; when it shrinks,
// lower the count or the copy reads past the end.
const char* const SYSTEM_NAMES[] = {"win95", "win98", "me", "nt4", "2000", "xp", "vista"};
const char* const KINDS[] = {"install", "windows", "shared",    "fonts",
                             "desktop", "custom",  "documents", "appdata"};
const char* const SHOW[] = {"normal", "minimized", "maximized"};

// Menu and desktop shortcuts are described side by side, the latter by the keys that start with
// "desktop". A property meant for both needs a key in each set, as show and desktop_show have.
const KeySection& shortcut_keys() {
  static const KeySection s{
      "shortcut",
      {list(
           "menu_folders", KeyKind::texts,
           "one shortcut in each: below the Start menu's Programs folder (\"\" for Programs "
           "itself), or \"#Start Menu#\" / \"#Desktop#\" and \"\\\\sub-folder\", or \"#Startup#\""),
       text("name", "file name of the menu shortcuts (with \".lnk\")"),
       text("arguments", "may hold path variables"),
       text("icon_file", "relative to the install folder"),
       number("icon_index", 0, 65535, "with no icon_file: the target's icon of that index", "0"),
       choice("show", {SHOW, SHOW + 3}, "window state", "\"normal\""),
       text("desktop", "a desktop shortcut: its file name"),
       text("desktop_arguments", "arguments of the desktop shortcut"),
       text("desktop_icon_file", "the desktop shortcut takes icon 0 of it"),
       choice("desktop_show", {SHOW, SHOW + 3}, "window state", "\"normal\"")}};
  return s;
}

// stage is required and has no default, so the moment of the start has to be chosen. after_restart
// has a meaning for stages 1 and 2, a link that its help text alone records.
const KeySection& run_keys() {
  static const KeySection s{
      "run",
      {required(number("stage", 1, 4, "1 to 4: when it is started (4: at the end)")),
       flag("wait", false, "wait until it ends"),
       flag("document", false, "open it with its program instead"),
       flag("after_restart", false, "stages 1 and 2: after the restart when one is needed"),
       text("parameters", "its command-line parameters")}};
  return s;
}

// Keys that files and folders share.
void add_item_keys(KeySection& s, bool folder) {
  // Appends to a section that the caller is still building, so the caller's own keys stay in front
  // and these follow in the order written.
  s.keys.push_back(choice("kind", {KINDS, KINDS + 8}, "where it goes", "\"install\""));
  s.keys.push_back(text("custom_folder", "the folder of kind \"custom\""));
  s.keys.push_back(list("systems", KeyKind::texts, "the Windows versions it is for; default: all",
                        {SYSTEM_NAMES, SYSTEM_NAMES + 7}));
  s.keys.push_back(list("languages", KeyKind::texts, "language codes; default: every language"));
  s.keys.push_back(choice("architecture", {"x86", "x64"},
                          "\"x86\": a 32-bit part of a 64-bit product (its 32-bit folders and "
                          "view)"));
  // A folder gets the five keys above and nothing more. A new key meant for both files and folders
  // must be added before this return, otherwise folders will not know it.
  if (folder) return;
  s.keys.push_back(flag("read_only", false, "installed read-only"));
  s.keys.push_back(flag("keep_existing", false, "install only where no such file exists"));
  s.keys.push_back(flag("check_in_use", false, "the uninstaller waits until it can be removed"));
  s.keys.push_back(flag("not_logged", false, "the uninstaller leaves it (and its shortcuts)"));
  s.keys.push_back(flag("shared", false, "counted under SharedDLLs"));
  s.keys.push_back(flag("screen_saver", false, "a screen saver"));
  s.keys.push_back(flag("version_check", false, "a newer installed file is kept"));
  s.keys.push_back(flag("language_check", false, "a file of another language is asked about"));
  s.keys.push_back(flag("file_times", false, "give the installed file the source's time"));
  s.keys.push_back(choice("register", {"none", "self", "type_library", "reg_file"},
                          "how it is registered", "\"none\""));
  // A table and not tables: a file rule has at most one shortcut section, though that section can
  // itself name several menu folders.
  s.keys.push_back(table("shortcut", shortcut_keys(), "its shortcuts (one file only)"));
  s.keys.push_back(table("run", run_keys(), "start it during the installation (one file only)"));
}

// Fills a modifiable copy first, because add_item_keys has to append to it, and returns it into
// the const static. Passing false brings in the keys for files as well as the shared ones.
const KeySection& file_keys() {
  static const KeySection s = [] {
    KeySection f{"files",
                 {required(text("source",
                                "\"*\", \"?\", \"[ab]\", \"**\" for any folders; a "
                                "folder stands for everything below it")),
                  list("exclude", KeyKind::texts, "patterns left out"),
                  text("destination", "folder below the destination"),
                  flag("optional", false, "matching nothing is an error unless optional")}};
    add_item_keys(f, false);
    return f;
  }();
  return s;
}

// Passing true stops add_item_keys after the shared keys, so path plus five others make up this
// section.
const KeySection& folder_keys() {
  static const KeySection s = [] {
    KeySection f{"folders", {required(text("path", "the empty folder to create"))}};
    add_item_keys(f, true);
    return f;
  }();
  return s;
}

}  // namespace

// The entry point to the tree: callers start here and follow the section pointers. The first call
// builds all the sections above. language, files and folders are lists of sections, the rest
// single tables, and product alone is marked required.
const KeySection& project_root_keys() {
  static const KeySection s{
      "project",
      {required(table("product", product_keys(), "the product")),
       tables("language", language_keys(), "up to 16 languages; default: English alone"),
       table("wizard", wizard_keys(), "the wizard's window and pages"),
       table("background", background_keys(), "a full-screen window behind the wizard"),
       table("uninstaller", uninstaller_keys(), "the uninstaller every package carries"),
       table("sign", sign_keys(), "sign the uninstaller and setup.exe with osslsigncode"),
       table("build", build_keys(), "how the setup is built"),
       tables("files", file_keys(), "one rule per pattern"),
       tables("folders", folder_keys(), "empty folders to create")}};
  return s;
}

// Returns a pointer into the section's own keys, or nullptr for an unknown name; it stays valid
// while that vector is unchanged. Spelled-out keys are tried before the generated names. For
// "license" in the pages section, the first loop sees just "*" and fails, the second finds the
// name, and the "*" record is returned.
const ProjectKey* find_key(const KeySection& section, const std::string& name) {
  for (const ProjectKey& k : section.keys)
    if (k.name == name) return &k;
  // Relies on a section with generated names having its "*" key in front. front() needs at least
  // one key, which the three kinds of wildcard section have. key_names builds a new vector for
  // each such lookup.
  if (section.names != KeyNames::none)
    for (const std::string& n : key_names(section))
      if (n == name) return &section.keys.front();
  return nullptr;
}

// Lists the generated names alone: a section of spelled-out keys gives an empty result, and "*" is
// not in it. A new KeyNames value needs its own case, or its section would yield no names and
// find_key would match none.
std::vector<std::string> key_names(const KeySection& section) {
  std::vector<std::string> out;
  switch (section.names) {
    case KeyNames::none:
      break;
    case KeyNames::group_texts:
      // section.group is read for this kind alone, so it must be set whenever names is
      // group_texts.
      for (const MessageRole& r : group_roles(section.group)) out.push_back(r.name);
      break;
    case KeyNames::uninstaller_texts:
      for (const MessageRole& r : uninstaller_roles()) out.push_back(r.name);
      break;
    case KeyNames::pages:
      out.assign(PAGE_NAMES, PAGE_NAMES + PAGE_KIND_COUNT);
      out.push_back("license");  // the parser's other spelling
      break;
  }
  return out;
}

namespace {
// A static inside a function exists from its first use, whichever source file makes that call
// during start-up. The list is shared by the whole process and has no lock, so additions must not
// run at the same time as other uses.
std::vector<std::string>& unlisted() {
  static std::vector<std::string> v;
  return v;
}
}  // namespace

// Gives the live list, not a snapshot: later notes appear in it, and an addition may move the
// elements, so do not hold iterators across one.
const std::vector<std::string>& unlisted_key_lookups() { return unlisted(); }

// Keeps the order in which paths first came and drops repeats: noting "a", "b", "a" leaves "a",
// "b". The search is linear, so the cost of a call grows with the number of distinct paths.
void note_unlisted_key_lookup(const std::string& path) {
  for (const std::string& p : unlisted())
    if (p == path) return;
  unlisted().push_back(path);
}

}  // namespace orvex::build
