// Reads a project file (TOML) into a Project. Every key is looked up by the
// section that owns it; whatever is left over is reported as unknown, with a
// suggestion when a known key is close.
#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>

#include "host/files.h"
#include "host/paths.h"
#include "orvex/controls.h"
#include "orvex/format.h"
#include "orvex/message_table_format.h"
#include "orvex/setup_header_format.h"
#include "orvex/uninstall_format.h"
#include "payload/store.h"
#include "project/path_fit.h"
#include "project/project.h"
#include "project/project_keys.h"
#include "project/toml_errors.h"
#include "system/menu_folders.h"
#include "system/removable_keys.h"
#include "texts/builtin_languages.h"
#include "texts/encoding.h"
#include "texts/messages.h"
#include "writer/lzma_encoder.h"

namespace fs = std::filesystem;

namespace orvex::build {

namespace {

// Diagnostics prints no position for a line of 0, so a region without one still makes a readable
// message.
Where where_of(const std::string& key, const toml::source_region& src) {
  return Where{key, (int)src.begin.line, (int)src.begin.column};
}

// Counts the insertions, deletions and replacements that turn `a` into `b`, keeping one row of the
// usual table. When round i starts, row[j] holds the distance from the first i-1 characters of `a`
// to the first j of `b`.
size_t edit_distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t prev = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cur = row[j];
      // row[j] still belongs to the round before, row[j - 1] is already of this one, and `prev` is
      // the diagonal value that was saved before it was overwritten. Swapped letters cost two:
      // "widht" is 2 away from "width".
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, prev + (a[i - 1] == b[j - 1] ? 0 : 1)});
      prev = cur;
    }
  }
  return row[b.size()];
}

// A table of the project file, read by the rows of its section of the key
// table (project/project_keys.h).
class Reader {
 public:
  // The table, the diagnostics and the section are held by address, so the parsed document must
  // outlive its readers; parse_project keeps it in `doc` until it returns.
  Reader(const toml::table& t, std::string path, Diagnostics& d, const KeySection& section)
      : t_(&t), path_(std::move(path)), d_(&d), section_(&section) {}

  // The root reader has an empty path, so its keys stand alone ("product"); below it they are
  // joined with dots ("product.folder_lookup.key").
  std::string key_path(const std::string& key) const {
    return path_.empty() ? key : path_ + "." + key;
  }
  const std::string& path() const { return path_; }
  Diagnostics& diag() const { return *d_; }
  Where here() const { return where_of(path_, t_->source()); }

  // Asking for a key also makes it known to finish(), whether the table holds it or not. All
  // lookups of a table must therefore come before its finish(), or a valid key is reported as
  // unknown.
  const toml::node* get(const std::string& key) {
    declare(key);
    return t_->get(key);
  }
  // The section of a table held under `key` (itself when no row says).
  const KeySection& section_of(const std::string& key) const {
    const ProjectKey* k = find_key(*section_, key);
    return k && k->section ? *k->section : *section_;
  }
  // A key this table may hold, for tables keyed by names.
  void declare(const std::string& key) {
    // insert() tells whether the key is new, so a lookup that has no row in the key table is noted
    // once per reader, however often it is repeated.
    if (known_.insert(key).second && !find_key(*section_, key))
      note_unlisted_key_lookup(key_path(key));
  }
  // Looks in the table directly and not through get(), so asking for a position does not make a
  // key known. A missing key gets the line where its table starts and column 0, which Diagnostics
  // leaves out of the message.
  Where where(const std::string& key) {
    const toml::node* n = t_->get(key);
    return n ? where_of(key_path(key), n->source())
             : Where{key_path(key), (int)t_->source().begin.line, 0};
  }
  void error(const std::string& key, const std::string& message) { d_->error(where(key), message); }

  // A value of the wrong type is reported and then looks like a missing one to the caller, which
  // keeps its default. The other typed lookups below work the same way; a caller that must tell
  // the two cases apart asks get() as well.
  std::optional<std::string> string(const std::string& key) {
    const toml::node* n = get(key);
    if (!n) return std::nullopt;
    if (!n->is_string()) {
      error(key, "must be a text in quotes");
      return std::nullopt;
    }
    return n->value<std::string>();
  }
  // Keeps the position with the text, for checks made after the reader is gone.
  std::optional<Text> text(const std::string& key) {
    auto s = string(key);
    if (!s) return std::nullopt;
    return Text{*s, where(key)};
  }
  std::optional<bool> boolean(const std::string& key) {
    const toml::node* n = get(key);
    if (!n) return std::nullopt;
    if (!n->is_boolean()) {
      error(key, "must be true or false");
      return std::nullopt;
    }
    return n->value<bool>();
  }
  // `target` holds the default on entry and changes only when a valid value is given.
  void flag(const std::string& key, bool& target) {
    if (auto v = boolean(key)) target = *v;
  }
  std::optional<int64_t> integer(const std::string& key, int64_t min, int64_t max) {
    const toml::node* n = get(key);
    if (!n) return std::nullopt;
    if (!n->is_integer()) {
      error(key, "must be a whole number");
      return std::nullopt;
    }
    int64_t v = *n->value<int64_t>();
    if (v < min || v > max) {
      error(key, "must lie between " + std::to_string(min) + " and " + std::to_string(max) +
                     " (it is " + std::to_string(v) + ")");
      return std::nullopt;
    }
    return v;
  }
  template <typename T>
  void number(const std::string& key, T& target, int64_t min, int64_t max) {
    // The range is checked on the 64-bit value before it is narrowed, so `min` and `max` must lie
    // within what T can hold.
    if (auto v = integer(key, min, max)) target = (T)*v;
  }
  // "#RRGGBB" or "none"; stored as a COLORREF.
  std::optional<uint32_t> color(const std::string& key) {
    auto s = string(key);
    if (!s) return std::nullopt;
    if (*s == "none") return NO_COLOR;
    bool ok = s->size() == 7 && (*s)[0] == '#';
    // `ok` is tested before each character is read, so a text of the wrong length is not indexed
    // past its end. With six hexadecimal digits assured, stoul below cannot throw.
    for (size_t i = 1; ok && i < 7; ++i) ok = std::isxdigit((unsigned char)(*s)[i]) != 0;
    if (!ok) {
      error(key, "must be a colour \"#RRGGBB\" or \"none\"");
      return std::nullopt;
    }
    uint32_t rgb = (uint32_t)std::stoul(s->substr(1), nullptr, 16);
    // A COLORREF holds red in the lowest byte, so red and blue change places: "#FF8000" is read as
    // 0xFF8000 and stored as 0x0080FF.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
  }
  void color(const std::string& key, uint32_t& target) {
    if (auto v = color(key)) target = *v;
  }
  // One of the given words.
  std::optional<std::string> choice(const std::string& key, const std::vector<const char*>& words) {
    auto s = string(key);
    if (!s) return std::nullopt;
    // The comparison is exact, case included. Callers rely on getting back one of their own words:
    // they look it up in a map with at(), which would throw for any other.
    for (const char* w : words)
      if (*s == w) return s;
    std::string list;
    for (const char* w : words) list += std::string(list.empty() ? "" : ", ") + "\"" + w + "\"";
    error(key, "must be one of " + list + " (it is \"" + *s + "\")");
    return std::nullopt;
  }
  // A list of texts; a single text counts as a list of one when allowed.
  std::optional<std::vector<std::string>> strings(const std::string& key, bool single_ok = true) {
    const toml::node* n = get(key);
    if (!n) return std::nullopt;
    std::vector<std::string> out;
    if (single_ok && n->is_string()) return std::vector<std::string>{*n->value<std::string>()};
    const toml::array* a = n->as_array();
    if (a) {
      for (const toml::node& e : *a) {
        if (!e.is_string()) {
          // One wrong element drops the whole list, so a caller does not go on with half of it.
          // The message names the key of the list but the position of the element.
          d_->error(where_of(key_path(key), e.source()), "must be a list of texts in quotes");
          return std::nullopt;
        }
        out.push_back(*e.value<std::string>());
      }
      return out;
    }
    error(key, "must be a list of texts in quotes");
    return std::nullopt;
  }
  // The new reader has its own set of known keys. Whoever reads the table must call finish() on it
  // too, since the finish() of the parent does not look inside.
  std::optional<Reader> table(const std::string& key) {
    const toml::node* n = get(key);
    if (!n) return std::nullopt;
    if (!n->is_table()) {
      error(key, "must be a table");
      return std::nullopt;
    }
    return Reader(*n->as_table(), key_path(key), *d_, section_of(key));
  }
  // An array of tables ([[name]] or name = [{...}, ...]).
  std::vector<Reader> tables(const std::string& key) {
    // A missing key and a value that is no list both give an empty result; the second is reported.
    std::vector<Reader> out;
    const toml::node* n = get(key);
    if (!n) return out;
    const toml::array* a = n->as_array();
    if (!a) {
      error(key, "must be a list of tables ([[" + key_path(key) + "]])");
      return out;
    }
    // An element that is no table is reported and left out, and the rest are still read. The index
    // in the path counts the elements of the file, so "files[2]" stays right after an omission.
    for (size_t i = 0; i < a->size(); ++i) {
      const toml::node& e = *a->get(i);
      std::string p = key_path(key) + "[" + std::to_string(i) + "]";
      if (!e.is_table())
        d_->error(where_of(p, e.source()), "must be a table");
      else
        out.emplace_back(*e.as_table(), p, *d_, section_of(key));
    }
    return out;
  }
  // The keys of this table (for tables whose keys are names).
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    for (auto&& [k, v] : *t_) out.push_back(std::string(k.str()));
    return out;
  }

  // Reports every key that no lookup asked for.
  void finish() {
    // Compares the table's keys with the lookups made so far, so it has to be the last call on a
    // reader.
    for (auto&& [k, v] : *t_) {
      std::string key(k.str());
      if (known_.count(key)) continue;
      std::string message = "unknown key";
      std::string best;
      // Starting at 3 means that a suggestion needs a distance of 2 or less. On a tie the first in
      // alphabetical order stays, since the set is sorted and a later key must be strictly closer.
      size_t best_d = 3;
      for (const std::string& known : known_) {
        size_t dist = edit_distance(key, known);
        if (dist < best_d) best_d = dist, best = known;
      }
      if (!best.empty()) message += " (did you mean \"" + best + "\"?)";
      d_->error(where_of(key_path(key), k.source()), message);
    }
  }

 private:
  const toml::table* t_;
  std::string path_;
  Diagnostics* d_;
  const KeySection* section_;
  std::set<std::string> known_;
};

// Takes a number and an optional unit: "1.5 KiB" gives 1536. The text must start with a digit or a
// dot, so a sign or a leading space is refused.
bool parse_size(const std::string& s, uint64_t* out) {
  size_t i = 0;
  while (i < s.size() && (std::isdigit((unsigned char)s[i]) || s[i] == '.')) ++i;
  if (i == 0) return false;
  double v;
  try {
    // stod throws when there is no digit (a lone ".") and when the number is too large for a
    // double; both count as a malformed size.
    v = std::stod(s.substr(0, i));
  } catch (...) {
    return false;
  }
  // Spaces before the unit and its case do not matter. Units without an "i" are decimal, those
  // with one are binary: "700MB" is 700000000 bytes, "700MiB" is 734003200.
  std::string unit = s.substr(i);
  while (!unit.empty() && unit[0] == ' ') unit.erase(0, 1);
  for (char& c : unit) c = (char)std::tolower((unsigned char)c);
  double m = 1;
  if (unit == "" || unit == "b")
    m = 1;
  else if (unit == "kb" || unit == "k")
    m = 1e3;
  else if (unit == "kib")
    m = 1024;
  else if (unit == "mb" || unit == "m")
    m = 1e6;
  else if (unit == "mib")
    m = 1024.0 * 1024;
  else if (unit == "gb" || unit == "g")
    m = 1e9;
  else if (unit == "gib")
    m = 1024.0 * 1024 * 1024;
  else
    return false;
  *out = (uint64_t)(v * m);
  return true;
}

// Accepts a bare integer as bytes or a text with a unit. A negative integer passes neither test
// and falls through to the error.
std::optional<uint64_t> size_value(Reader& r, const std::string& key) {
  const toml::node* n = r.get(key);
  if (!n) return std::nullopt;
  uint64_t v = 0;
  if (n->is_integer() && *n->value<int64_t>() >= 0) return (uint64_t)*n->value<int64_t>();
  if (n->is_string() && parse_size(*n->value<std::string>(), &v)) return v;
  r.error(key, "must be a size in bytes, or a text such as \"1.44MB\" or \"700MiB\"");
  return std::nullopt;
}

// Why a path the project names cannot be read on this host (empty when
// it can).
std::string host_path_problem(const std::string& p) {
  if (host::names_drive_relative(p))
    return "names a drive without a folder after it (\"C:name\" is relative to that drive's "
           "current folder): give the whole path, or one relative to the project folder";
#ifndef _WIN32
  if (host::names_drive(p))
    return "names a Windows drive, which this system does not have: give a path relative to "
           "the project folder";
#endif
  return {};
}

// Paths the project names are relative to the project folder; "\" and
// "/" both separate folders, on every host.
std::string absolute(const std::string& dir, const std::string& p) {
  // The normal form is worked out from the text alone: "a/../b" becomes "b" whether or not "a"
  // exists, and symbolic links are not followed.
  fs::path path = host::to_path(host::host_form(p));
  if (path.is_absolute()) return host::from_path(path.lexically_normal());
  return host::from_path((host::to_path(dir) / path).lexically_normal());
}

// A path value of the project as this host reads it; nullopt (reported)
// when it cannot be read here.
std::optional<std::string> project_path(Reader& r, const std::string& key, const std::string& dir,
                                        const std::string& value) {
  std::string problem = host_path_problem(value);
  if (problem.empty()) return absolute(dir, value);
  r.error(key, problem);
  return std::nullopt;
}

// Names the file without opening it, so a missing file is not noticed here. The empty result
// stands both for a key that is not given and for one already reported; read_background_pictures
// asks get() to tell them apart.
std::optional<Picture> input_file(Reader& r, const std::string& key, const std::string& dir) {
  auto s = r.string(key);
  if (!s) return std::nullopt;
  if (s->empty()) {
    r.error(key, "must name a file");
    return std::nullopt;
  }
  auto path = project_path(r, key, dir, *s);
  if (!path) return std::nullopt;
  return Picture{*path, r.where(key)};
}

// A wizard picture and its double-size variant (KEY_2x), which needs it.
std::optional<Picture> input_picture(Reader& r, const std::string& key, const std::string& dir) {
  // Both keys are looked up before the first return, so that finish() knows KEY_2x even when it is
  // not there and can suggest it.
  std::optional<Picture> picture = input_file(r, key, dir);
  std::optional<Picture> doubled = input_file(r, key + "_2x", dir);
  if (!doubled) return picture;
  if (!picture) {
    r.error(key + "_2x", "is the double-size variant of " + key + ", which is not given");
    return picture;
  }
  picture->double_path = doubled->path;
  picture->double_where = doubled->where;
  return picture;
}

constexpr const char* DOT_FOLDERS = "may not contain \".\" or \"..\" folders";

// "." and "..", also as Windows reads them with trailing dots and spaces
// (".. ", "...").
bool dot_folder(const std::string& part) {
  // The part must begin with a dot and hold nothing but dots and spaces: "..." and ".. " match,
  // ".config" does not, and neither does an empty part.
  return !part.empty() && part[0] == '.' && part.find_first_not_of(". ") == std::string::npos;
}

// True when a folder of the path (split at "\" or "/") is a dot folder.
bool has_dot_folder(const std::string& p) {
  // `end` is the length of the path when no separator is left, so the last part is examined too
  // and the next `start` lies past the end, which stops the loop. An empty path is one empty part
  // and gives false.
  for (size_t start = 0; start <= p.size();) {
    size_t end = std::min(p.find_first_of("\\/", start), p.size());
    if (dot_folder(p.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

// True when a '/'-separated path below a project's folder would leave it:
// absolute, on a drive, or through "..", also in the forms Windows reads
// as ".." (".. ", "...") where it does.
bool pattern_escapes(const std::string& p) {
  // Parts are split at "/" alone, so callers turn backslashes into slashes first, as read_files
  // and read_build do. A leading "/" also covers paths that start with two.
  if (!p.empty() && (p[0] == '/' || host::names_drive(p))) return true;
  for (size_t start = 0; start <= p.size();) {
    size_t end = std::min(p.find('/', start), p.size());
    const std::string part = p.substr(start, end - start);
    // ".." is refused on each host, even where the path would come back inside, as in "a/../b". A
    // single "." stays where it is and is let through.
    if (part == "..") return true;
#ifdef _WIN32
    if (part != "." && dot_folder(part)) return true;
#endif
    start = end + 1;
  }
  return false;
}

// A path below some destination: relative, no "..", no characters that
// Windows does not allow in names.
std::string destination_problem(const std::string& p) {
  // An empty path means the destination itself and is accepted. Callers that need a name, such as
  // a folder entry or the uninstaller's file, test for empty on their own.
  if (p.empty()) return {};
  if (p.find('/') != std::string::npos)
    return "separate folders with a backslash (\"\\\\\" in TOML)";
  if (p[0] == '\\' || (p.size() > 1 && p[1] == ':'))
    return "must be relative (no drive, no leading backslash)";
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find('\\', start);
    if (end == std::string::npos) end = p.size();
    std::string part = p.substr(start, end - start);
    // One trailing backslash leaves an empty last part, which is let through; "a\\b" with two
    // backslashes has an empty part in the middle and is refused.
    if (part.empty() && end != p.size()) return "has an empty folder name";
    // Has to come before the check of the name, which would describe ".." less clearly as a name
    // ending in a dot.
    if (dot_folder(part)) return DOT_FOLDERS;
    if (!part.empty()) {
      std::string why = windows_name_problem(part);
      if (!why.empty()) return "\"" + part + "\" " + why;
    }
    start = end + 1;
  }
  return {};
}

// The error text in read_item_options lists these names by hand, so a new entry has to be added
// there as well.
const std::pair<const char*, uint32_t> SYSTEMS[] = {
    {"win95", OS_WIN95},  {"win98", OS_WIN98}, {"me", OS_WINME},    {"nt4", OS_NT4},
    {"2000", OS_WIN2000}, {"xp", OS_WINXP},    {"vista", OS_VISTA},
};

// The page kinds' names as a list for messages: "welcome, information, ...".
std::string page_names() {
  std::string list;
  for (const char* name : PAGE_NAMES) list += (list.empty() ? "" : ", ") + std::string(name);
  return list;
}

// A per-user setup runs with the user's own rights: what needs an
// administrator's is refused with the key that asks for it.
void refuse_for_user(Reader& r, const std::string& key, const std::string& what) {
  // Reports and returns: the caller carries on, so that one run can show further mistakes. Neither
  // this function nor refuse_machine_folder looks at the scope; the caller must have found that
  // the setup is per-user.
  r.error(key, what +
                   "; a per-user setup (product.scope = \"user\") runs without administrator "
                   "rights");
}

// The path variables of folders that only administrators may write.
bool in_machine_folder(const std::string& path) {
  auto lower = [](std::string t) {
    for (char& c : t) c = (char)std::tolower((unsigned char)c);
    return t;
  };
  // The variable must stand at the very start, in any case: "#Windows#\Fonts" matches. A variable
  // further along in the path does not count.
  std::string start = lower(path);
  for (const char* v : {"#program files#", "#windows#", "#system#", "#commonfiles#"})
    if (start.rfind(v, 0) == 0) return true;
  return false;
}

void refuse_machine_folder(Reader& r, const std::string& key, const std::string& path) {
  if (in_machine_folder(path))
    refuse_for_user(r, key, "\"" + path + "\" lies in a folder of the whole machine");
}

// A shortcut is a file named NAME.lnk; a name without the extension would
// make a file that Windows does not take for a shortcut.
void mend_link_name(Reader& r, const char* key, std::string& name) {
  // An empty name means that no shortcut is wanted. Adding the extension to it would make
  // Shortcuts::any() true and create one.
  if (name.empty()) return;
  // A name shorter than four characters has no such tail and gets the extension. "App.LNK" is left
  // as it is, while "App" becomes "App.lnk" with a warning.
  std::string tail = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
  for (char& c : tail) c = (char)std::tolower((unsigned char)c);
  if (tail == ".lnk") return;
  r.diag().warning(r.where(key),
                   "a shortcut's file name ends with \".lnk\": it is made as \"" + name + ".lnk\"");
  name += ".lnk";
}

// A missing value and a wrong one both give 0, the normal window; the wrong one has been reported
// by choice().
int show_value(Reader& r, const std::string& key) {
  auto s = r.choice(key, {"normal", "minimized", "maximized"});
  if (!s) return 0;
  return *s == "minimized"   ? SHORTCUT_SHOW_MINIMIZED
         : *s == "maximized" ? SHORTCUT_SHOW_MAXIMIZED
                             : SHORTCUT_SHOW_NORMAL;
}

// Reads the options that files and folders share, then those of files alone. It does not call
// finish(): the caller has keys of its own in the same table and does so after its last lookup.
void read_item_options(Reader& r, ItemOptions& o, bool folder, bool per_user) {
  if (auto k = r.choice("kind", {"install", "windows", "shared", "fonts", "desktop", "custom",
                                 "documents", "appdata"})) {
    // at() cannot fail because choice() lets through just the words listed above. A new kind has
    // to be added to both lists, or at() throws.
    static const std::map<std::string, DestKind> kinds = {
        {"install", DestKind::install},     {"windows", DestKind::windows},
        {"shared", DestKind::shared},       {"fonts", DestKind::fonts},
        {"desktop", DestKind::desktop},     {"custom", DestKind::custom},
        {"documents", DestKind::documents}, {"appdata", DestKind::appdata}};
    o.kind = kinds.at(*k);
    if (per_user &&
        (o.kind == DestKind::windows || o.kind == DestKind::shared || o.kind == DestKind::fonts))
      refuse_for_user(r, "kind",
                      "\"" + *k + "\" " +
                          (o.kind == DestKind::fonts ? "installs fonts for the whole machine"
                                                     : "writes into the system's folders"));
  }
  // The kind is known by now, so the two checks after this can compare it with the folder in both
  // directions: "custom" without a folder, and a folder without "custom".
  if (auto s = r.string("custom_folder")) {
    o.custom_folder = *s;
    // The folder is what the uninstaller removes from: it may not climb.
    if (has_dot_folder(*s)) r.error("custom_folder", DOT_FOLDERS);
    if (per_user) refuse_machine_folder(r, "custom_folder", *s);
  }
  if (o.kind == DestKind::custom && o.custom_folder.empty())
    r.diag().error(r.here(), "kind \"custom\" needs custom_folder");
  if (o.kind != DestKind::custom && !o.custom_folder.empty())
    r.error("custom_folder", "is only used with kind = \"custom\"");
  if (auto v = r.strings("systems")) {
    // The default is all systems, so a given list starts from none and adds the bit of each name:
    // ["xp", "vista"] gives OS_WINXP | OS_VISTA.
    o.systems = 0;
    for (const std::string& name : *v) {
      uint32_t bit = 0;
      for (auto& [n, b] : SYSTEMS)
        if (name == n) bit = b;
      if (!bit)
        r.error("systems",
                "unknown system \"" + name + "\" (use win95, win98, me, nt4, 2000, xp, vista)");
      o.systems |= bit;
    }
    // Meant for an empty list. An unknown name also leaves 0 but has been reported already, so the
    // message is held back once there is an error.
    if (o.systems == 0 && !r.diag().failed()) r.error("systems", "names no system");
  }
  // The codes are taken as they are here; parse_project compares them with the project's languages
  // once the rules are read.
  if (auto v = r.strings("languages")) o.languages = *v;
  if (auto s = r.choice("architecture", {"x86", "x64"})) {
    o.arch = *s == "x86" ? ItemArch::x86 : ItemArch::x64;
    o.arch_where = r.where("architecture");
  }
  // The file keys below are not even looked up for a folder, so finish() reports them as unknown
  // when a [[folders]] entry holds one.
  if (folder) return;
  r.flag("read_only", o.read_only);
  r.flag("keep_existing", o.keep_existing);
  r.flag("check_in_use", o.check_in_use);
  r.flag("not_logged", o.not_logged);
  r.flag("shared", o.shared);
  // A warning and not an error: the package can still be built. "install" is also the default
  // kind, so this appears when `shared` is set and no kind is given.
  if (o.shared && o.kind == DestKind::install)
    r.diag().warning(
        r.where("shared"),
        "files of the installation folder are not counted under "
        "SharedDLLs; give the file another kind (\"shared\", \"windows\", \"custom\"...)");
  if (per_user && o.shared)
    refuse_for_user(r, "shared", "counts the file under the machine's SharedDLLs");
  r.flag("screen_saver", o.screen_saver);
  r.flag("version_check", o.version_check);
  r.flag("language_check", o.language_check);
  r.flag("file_times", o.file_times);
  if (auto s = r.choice("register", {"none", "self", "type_library", "reg_file"}))
    o.reg = *s == "self"           ? Register::self
            : *s == "type_library" ? Register::type_library
            : *s == "reg_file"     ? Register::reg_file
                                   : Register::none;
  if (per_user && o.reg != Register::none)
    refuse_for_user(r, "register",
                    "registers the component for the whole machine (regsvr32, the type "
                    "library's classes, regedit)");
  if (auto sc = r.table("shortcut")) {
    Shortcuts& s = o.shortcuts;
    if (auto v = sc->strings("menu_folders")) s.menu_folders = *v;
    // strings() has already turned a single text into a list of one, which hides how it was
    // written. The node is looked at again to warn about it, and menu_folders[0] exists because
    // the text made that one element.
    if (const toml::node* given = sc->get("menu_folders"); given && given->is_string())
      sc->diag().warning(sc->where("menu_folders"),
                         "is a list of folders: the text is taken as one folder (write [\"" +
                             s.menu_folders[0] + "\"])");
    if (s.menu_folders.size() > MENU_FOLDER_LIMIT)
      sc->error("menu_folders", "names " + std::to_string(s.menu_folders.size()) +
                                    " folders; a shortcut goes into at most " +
                                    std::to_string(MENU_FOLDER_LIMIT));
    for (const std::string& f : s.menu_folders) {
      // The separator would turn one entry into several when folders are joined, so it is refused
      // inside a text; `continue` spares the entry a second message about its path.
      if (f.find(MENU_FOLDER_SEPARATOR) != std::string::npos) {
        sc->error("menu_folders",
                  "give each folder as its own text instead of joining them with \";\"");
        continue;
      }
      // The engine makes no shortcut whose folder leads out of its menu.
      MenuFolder entry = parse_menu_folder(f.c_str(), f.size());
      std::string why = destination_problem(std::string(entry.sub, entry.sub_length));
      if (!why.empty()) sc->error("menu_folders", "\"" + f + "\": " + why);
    }
    if (auto v = sc->string("name")) s.menu_name = *v;
    if (auto v = sc->string("arguments")) s.menu_arguments = *v;
    if (auto v = sc->string("icon_file")) s.menu_icon = *v;
    sc->number("icon_index", s.icon_index, 0, 65535);
    s.menu_show = show_value(*sc, "show");
    if (auto v = sc->string("desktop")) s.desktop_name = *v;
    if (auto v = sc->string("desktop_arguments")) s.desktop_arguments = *v;
    if (auto v = sc->string("desktop_icon_file")) s.desktop_icon = *v;
    s.desktop_show = show_value(*sc, "desktop_show");
    // The extension is added before the check, so the check sees the file name that will be made.
    // Backslashes are tested apart because destination_problem accepts them as folder separators.
    for (const char* k : {"name", "desktop"}) {
      std::string& n = std::string(k) == "name" ? s.menu_name : s.desktop_name;
      mend_link_name(*sc, k, n);
      std::string why =
          n.find('\\') != std::string::npos ? "is a file name: no folders" : destination_problem(n);
      if (!why.empty()) sc->error(k, why);
    }
    // Folders or arguments without a name point to a forgotten name, since the name is what asks
    // for the shortcut. The desktop shortcut has keys of its own and does not count here.
    if (!s.menu_name.empty() || !s.menu_folders.empty() || !s.menu_arguments.empty()) {
      if (s.menu_name.empty()) sc->diag().error(sc->here(), "a Start-menu shortcut needs a name");
    }
    sc->finish();
  }
  if (auto run = r.table("run")) {
    RunSpec& s = o.run;
    // `stage` stays 0 ("never") when the key is missing or wrong. The next check asks get()
    // whether it was there, so a wrong value is not reported a second time as missing.
    run->number("stage", s.stage, 1, 4);
    if (s.stage == 0 && !run->get("stage"))
      run->diag().error(run->here(), "run needs a stage from 1 to 4");
    run->flag("wait", s.wait);
    run->flag("document", s.document);
    run->flag("after_restart", s.after_restart);
    if (auto v = run->string("parameters")) s.parameters = *v;
    // A missing or refused stage is 0 here and does not add this message to the one already given.
    if (s.after_restart && s.stage > 2)
      run->error("after_restart", "applies to stages 1 and 2 only");
    run->finish();
  }
}

// A control list given in the project.
ControlList read_controls(Reader& parent, const std::string& key) {
  ControlList list;
  if (!parent.get(key)) return list;
  // Set as soon as the key exists, so `controls = []` is a list of its own that holds nothing and
  // differs from no list at all.
  list.given = true;
  list.where = parent.where(key);
  static const std::map<std::string, uint16_t> kinds = {
      {"static", CONTROL_STATIC},     {"edit", CONTROL_EDIT},
      {"button", CONTROL_BUTTON},     {"checkbox", CONTROL_CHECK_BOX},
      {"radio", CONTROL_RADIO},       {"groupbox", CONTROL_GROUP_BOX},
      {"progress", CONTROL_PROGRESS}, {"richtext", CONTROL_RICH_TEXT}};
  for (Reader& c : parent.tables(key)) {
    Control ctl;
    if (auto k = c.choice("kind", {"static", "edit", "button", "checkbox", "radio", "groupbox",
                                   "progress", "richtext"}))
      ctl.kind = kinds.at(*k);
    else if (!c.get("kind"))
      c.diag().error(c.here(), "a control needs a kind");
    c.number("id", ctl.id, 0, 65535);
    // An id of 0 is within the range, so the number alone cannot show that the key is missing.
    if (!c.get("id")) c.diag().error(c.here(), "a control needs an id");
    c.number("style", ctl.style, 0, 0xFFFFFFFFll);
    c.number("ex_style", ctl.ex_style, 0, 0xFFFFFFFFll);
    bool box = false;
    c.flag("text_box", box);
    ctl.options = box ? CONTROL_TEXT_BOX : 0;
    // The project gives a position and a size, the record holds edges. A value that is missing or
    // out of range counts as 0 here.
    int64_t x = 0, y = 0, w = 0, h = 0;
    if (auto v = c.integer("x", -32768, 32767)) x = *v;
    if (auto v = c.integer("y", -32768, 32767)) y = *v;
    if (auto v = c.integer("width", 0, 65535)) w = *v;
    if (auto v = c.integer("height", 0, 65535)) h = *v;
    bool fill = false;
    c.flag("fill", fill);
    ctl.left = (int32_t)x;
    ctl.top = (int32_t)y;
    // x = 10 with width = 200 gives a right edge of 210. The sum is made in 64 bits and is at most
    // 32767 + 65535 = 98302, so the narrowing loses nothing.
    ctl.right = fill ? CONTROL_FILL_PAGE : (int32_t)(x + w);
    ctl.bottom = fill ? CONTROL_FILL_PAGE : (int32_t)(y + h);
    // Position and size can add up to the special value by chance, as x = 5 and width = 65530 do.
    // The control would then fill the page without having asked for it.
    if (!fill && ctl.right == CONTROL_FILL_PAGE)
      c.error("width",
              "makes the right edge 65535, which means \"fill the page\": use fill = true");
    if (c.get("style") == nullptr) ctl.style = 0;  // filled in from the kind later
    list.controls.push_back(ctl);
    c.finish();
  }
  if (list.controls.size() > CONTROL_LIST_LIMIT)
    parent.error(key, "holds " + std::to_string(list.controls.size()) +
                          " controls; a list holds at most " + std::to_string(CONTROL_LIST_LIMIT));
  return list;
}

// `f` comes in with the defaults of its place, and keys that are not given leave them alone.
// Unlike most section readers here it calls finish() itself, so its callers do not.
void read_font(Reader& r, Font& f) {
  if (auto v = r.string("face")) {
    // A LOGFONT face holds 32 characters with the ending zero. The length is counted in bytes of
    // UTF-8, so accented letters count more than once.
    if (v->empty() || v->size() > 31)
      r.error("face", "must hold 1 to 31 characters");
    else
      f.face = *v;
  }
  // Turns points into pixels at 96 DPI, rounded to the nearest: size 8 gives (768 + 36) / 72 = 11,
  // stored as -11 because a negative height means the character height. `height` is read after it
  // and wins when both are given.
  if (auto v = r.integer("size", 1, 200)) f.height = -(int)((*v * 96 + 36) / 72);
  if (auto v = r.integer("height", -500, 500)) f.height = (int)*v;
  // `bold` starts from the present weight, so a title font of 700 stays bold unless the project
  // says false. An exact `weight` is read last and replaces the 700 or 400 set here.
  bool bold = f.weight >= 700;
  r.flag("bold", bold);
  f.weight = bold ? 700 : 400;
  if (auto v = r.integer("weight", 100, 900)) f.weight = (int)*v;
  r.flag("italic", f.italic);
  r.flag("underline", f.underline);
  r.number("charset", f.charset, 0, 255);
  r.finish();
}

// The order of the lookups matters: the scope decides defaults and refusals further down,
// `store_folder` is needed when the lookup table is checked, and `uninstall_all_users` when
// `shortcuts_for` is.
void read_product(Reader& r, Product& p) {
  if (auto t = r.text("name")) p.name = *t;
  if (p.name.utf8.empty()) r.diag().error(r.here(), "product.name is required");
  if (auto s = r.choice("scope", {"machine", "user"})) p.per_user = *s == "user";
  if (p.per_user) {
    // The user's own: the entry, the stored folder and the programs folder.
    p.uninstall_all_users = false;
    // Set as a default before the keys are read. A project that then names another root or asks
    // for `uninstall_all_users` overrides it on purpose, which the checks below can refuse.
    p.lookup.root = FOLDER_ROOT_CURRENT_USER;
  }
  p.title = r.text("title");
  if (auto t = r.text("default_folder")) {
    p.default_folder = *t;
    if (p.per_user) refuse_machine_folder(r, "default_folder", t->utf8);
  } else {
    // For a product named "Demo" this gives "#Program Files#\Demo", or
    // "#LocalAppData#\Programs\Demo" for a per-user setup. The position is that of the [product]
    // table, as there is no key to point to.
    p.default_folder = Text{
        (p.per_user ? "#LocalAppData#\\Programs\\" : "#Program Files#\\") + p.name.utf8, r.here()};
  }
  p.label = r.text("label");
  p.version = r.text("version");
  p.publisher = r.text("publisher");
  p.icon = r.text("icon");
  p.url = r.text("url");
  p.help_url = r.text("help_url");
  p.product_code = r.text("product_code");
  if (p.product_code &&
      (p.product_code->utf8.empty() || p.product_code->utf8.find('\\') != std::string::npos ||
       p.product_code->utf8.size() + std::strlen(UNINSTALL_KEY) > 255))
    r.error("product_code", "must be a key name: not empty, no backslash, at most " +
                                std::to_string(255 - std::strlen(UNINSTALL_KEY)) + " bytes");
  if (auto s = r.choice("architecture", {"x86", "x64"})) {
    p.x64 = *s == "x64";
    p.architecture_where = r.where("architecture");
  }
  r.flag("folder_editable", p.folder_editable);
  r.flag("append_product_to_folder", p.append_product_to_folder);
  // The words add up, so both places can be chosen; a single text is accepted as well.
  if (auto v = r.strings("store_folder")) {
    for (const std::string& s : *v) {
      if (s == "registry")
        p.store_folder_registry = true;
      else if (s == "ini")
        p.store_folder_ini = true;
      else
        r.error("store_folder", "takes \"registry\" and \"ini\" (not \"" + s + "\")");
    }
  }
  // This default was true, or false for a per-user setup, so the check after the two flags finds
  // `uninstall_all_users` true in a per-user setup only when the project asked for it.
  r.flag("register_uninstall", p.register_uninstall);
  r.flag("uninstall_all_users", p.uninstall_all_users);
  if (p.per_user && p.uninstall_all_users)
    refuse_for_user(r, "uninstall_all_users",
                    "lists the product for all users (HKEY_LOCAL_MACHINE)");
  if (auto s = r.choice("shortcuts_for", {"user", "all-users"})) {
    p.common_shortcuts = *s == "all-users";
    if (p.common_shortcuts && p.per_user)
      refuse_for_user(r, "shortcuts_for",
                      "\"all-users\" puts shortcuts in the folders of all users");
    else if (p.common_shortcuts && !p.uninstall_all_users)
      r.error("shortcuts_for",
              "\"all-users\" needs an installation listed for all users (uninstall_all_users = "
              "true): the others would see shortcuts of a product their list of programs lacks");
  }
  r.flag("reuse_uninstaller", p.reuse_uninstaller);
  r.flag("space_marked_only", p.space_marked_only);
  r.flag("finish_documents_button", p.finish_documents_button);
  r.flag("finish_launch_option", p.finish_launch_option);
  r.flag("install_without_progress_page", p.install_without_progress_page);
  r.flag("page_title_in_caption", p.page_title_in_caption);
  if (auto l = r.table("folder_lookup")) {
    FolderLookup& f = p.lookup;
    f.given = true;
    f.where = l->here();
    if (auto s = l->choice("root", {"HKCR", "HKCU", "HKLM", "HKU", "HKLM+HKCU"})) {
      // These are the numbers of the folder lookup, with 4 for both roots together. The
      // uninstaller's keys use the Windows handle values instead, so the two maps must not be
      // shared.
      static const std::map<std::string, uint32_t> roots = {
          {"HKCR", 0}, {"HKCU", 1}, {"HKLM", 2}, {"HKU", 3}, {"HKLM+HKCU", 4}};
      f.root = roots.at(*s);
    }
    if (auto s = l->string("key")) f.key = *s;
    if (auto s = l->string("value")) f.value = *s;
    if (auto s = l->string("ini_file")) f.ini_file = *s;
    if (auto s = l->string("ini_section")) f.ini_section = *s;
    if (auto s = l->string("ini_key")) f.ini_key = *s;
    // An INI lookup needs its three parts together: some of them without the rest is an error, and
    // a complete one can stand in for the registry key.
    bool ini_any = !f.ini_file.empty() || !f.ini_section.empty() || !f.ini_key.empty();
    bool ini_all = !f.ini_file.empty() && !f.ini_section.empty() && !f.ini_key.empty();
    if (ini_any && !ini_all)
      l->diag().error(l->here(), "the INI lookup needs ini_file, ini_section and ini_key");
    if (f.key.empty() && !ini_all)
      l->diag().error(l->here(), "folder_lookup needs a registry key or an INI file");
    if (f.root != 4 && f.value.find('\\') != std::string::npos)
      l->error("value", "two value names joined by \"\\\" need root = \"HKLM+HKCU\"");
    // Concerns storing the folder, not looking it up: without "registry" in `store_folder`, a
    // per-user setup may read the folder from another root.
    if (p.per_user && p.store_folder_registry && f.root != FOLDER_ROOT_CURRENT_USER)
      refuse_for_user(*l, "root", "the folder is stored under a root other than HKCU");
    if (p.per_user && p.store_folder_ini) refuse_machine_folder(*l, "ini_file", f.ini_file);
    l->finish();
  }
  // Checked outside the table so that a project without any folder_lookup is caught too; its key
  // and INI file are then empty.
  if (p.store_folder_registry && p.lookup.key.empty())
    r.error("store_folder", "\"registry\" needs product.folder_lookup.key");
  if (p.store_folder_ini && p.lookup.ini_file.empty())
    r.error("store_folder", "\"ini\" needs the INI lookup in product.folder_lookup");
}

void read_language(Reader& r, Language& l, const std::string& dir, bool per_user) {
  l.where = r.here();
  if (auto s = r.string("code")) l.code = *s;
  if (l.code.empty()) {
    r.diag().error(r.here(), "a language needs a code (" + builtin_language_codes() +
                                 ", or any code with a base)");
    // Marks the language so that parse_project does not go on to report rules that name the code
    // which was meant.
    l.code_failed = true;
  }
  // The built-in texts come from `base` when it is given, else from the code itself when it has
  // texts. With neither there is nothing to start from, and a code that matches but for its case
  // is suggested.
  if (auto s = r.string("base")) {
    if (!has_builtin_texts(*s))
      r.error("base", "built-in texts exist for " + builtin_language_codes());
    l.base = *s;
  } else if (has_builtin_texts(l.code)) {
    l.base = l.code;
  } else if (!l.code.empty()) {
    const BuiltinLanguage* near = builtin_language_ignoring_case(l.code);
    if (near)
      r.error("code",
              "the code \"" + l.code + "\" is not known: did you mean \"" + near->code + "\"?");
    else
      r.diag().error(r.here(), "there are no built-in texts for \"" + l.code +
                                   "\": set base = \"en\" (or another of " +
                                   builtin_language_codes() + ") and give the texts");
    l.code_failed = true;
  }
  // The code's own code page and id, else the base's code page.
  const BuiltinLanguage* own = builtin_language(l.code);
  const BuiltinLanguage* from = own ? own : builtin_language(l.base);
  // The code page may be borrowed from the base, the Windows language id may not: a language under
  // a code of its own with base = "en" is not English to Windows, so its id stays 0 unless the
  // project gives one.
  if (from) l.code_page = from->code_page;
  if (own) l.language_id = own->language_id;
  // The present value is the default worked out above; the check after it covers a borrowed page
  // as well as a given one.
  r.number("code_page", l.code_page, 0, 65535);
  if (!code_page_supported(l.code_page))
    r.error("code_page", "code page " + std::to_string(l.code_page) + " is not supported");
  r.number("language_id", l.language_id, 0, 0xFFFF);
  l.language_name = r.text("language_name");
  l.product_name = r.text("product_name");
  l.title = r.text("title");
  l.default_folder = r.text("default_folder");
  if (per_user && l.default_folder)
    refuse_machine_folder(r, "default_folder", l.default_folder->utf8);
  l.needs_64bit_text = r.text("needs_64bit_text");
  l.licence_file = input_file(r, "licence_file", dir);
  l.information_file = input_file(r, "information_file", dir);
  // A single text is not accepted here: a sequence has to be written as a list. The pages keep the
  // order in which they are named.
  if (auto seq = r.strings("page_sequence", false)) {
    l.page_sequence_where = r.where("page_sequence");
    std::vector<int> pages;
    for (const std::string& name : *seq) {
      int k = page_kind(name);
      if (k < 0) {
        r.error("page_sequence", "unknown page \"" + name + "\" (" + page_names() + ")");
        continue;
      }
      if (std::find(pages.begin(), pages.end(), k) != pages.end())
        r.error("page_sequence", "names the page \"" + name + "\" twice");
      pages.push_back(k);
    }
    l.page_sequence = pages;
  }
  if (auto t = r.table("texts")) {
    // Group names are data and not fixed lookups, so they are declared before the keys are walked.
    // This also gives finish() the names to suggest for a misspelt one.
    for (int g = 0; g < TEXT_GROUPS; ++g) t->declare(group_name(g));
    for (const std::string& gname : t->keys()) {
      int g = group_by_name(gname);
      if (g < 0) continue;  // reported as unknown by finish()
      auto group = t->table(gname);
      if (!group) continue;
      for (const MessageRole& role : group_roles(g)) group->declare(role.name);
      for (const std::string& mname : group->keys()) {
        // A message name that is not found is skipped without a word, as finish() reports it
        // below.
        int m = message_by_name(g, mname);
        if (m < 0) continue;
        // The key is the pair of group and message index, the form in which the language's
        // overrides are kept.
        if (auto text = group->text(mname)) l.texts[{g, m}] = *text;
      }
      group->finish();
    }
    t->finish();
  }
  if (auto t = r.table("uninstaller_texts")) {
    for (const MessageRole& role : uninstaller_roles()) t->declare(role.name);
    for (const std::string& mname : t->keys()) {
      int m = uninstaller_message_by_name(mname);
      if (m < 0) continue;
      if (auto text = t->text(mname)) l.uninstaller_texts[m] = *text;
    }
    t->finish();
  }
}

void read_page_style(Reader& r, PageStyle& s, const std::string& dir) {
  // Values that are not given stay unset, so the wizard's defaults can still apply. "none" is
  // different: it sets NO_COLOR as a value.
  if (auto v = r.boolean("banner")) s.banner = v;
  if (auto v = r.boolean("panel")) s.panel = v;
  s.page_color = r.color("page_color");
  s.text_color = r.color("text_color");
  s.box_color = r.color("box_color");
  s.banner_color = r.color("banner_color");
  s.banner_text_color = r.color("banner_text_color");
  s.panel_color = r.color("panel_color");
  s.banner_picture = input_picture(r, "banner_picture", dir);
  s.panel_picture = input_picture(r, "panel_picture", dir);
  s.controls = read_controls(r, "controls");
  s.banner_controls = read_controls(r, "banner_controls");
}

void read_wizard(Reader& r, Wizard& w, const std::string& dir) {
  r.number("width", w.width, 200, 4000);
  r.number("height", w.height, 150, 3000);
  r.flag("themed_controls", w.themed_controls);
  r.flag("match_user_language", w.match_user_language);
  r.flag("language_dialog", w.language_dialog);
  // Recorded even when the key is missing; it then points to the start of the table.
  w.language_dialog_where = r.where("language_dialog");
  r.color("page_color", w.page_color);
  r.color("outer_page_color", w.outer_page_color);
  r.color("text_color", w.text_color);
  r.color("box_color", w.box_color);
  // read_font finishes the font table itself. The tables after this one are finished here, after
  // their last key.
  if (auto f = r.table("font")) read_font(*f, w.font);
  if (auto b = r.table("button_bar")) {
    b->number("height", w.button_bar_height, 20, 400);
    b->color("color", w.button_bar_color);
    b->flag("line", w.button_bar_line);
    w.button_bar_controls = read_controls(*b, "controls");
    b->finish();
  }
  if (auto b = r.table("banner")) {
    BannerDefaults& d = w.banner;
    b->number("height", d.height, 1, 1000);
    b->color("color", d.color);
    b->color("text_color", d.text_color);
    d.picture = input_picture(*b, "picture", dir);
    if (auto s = b->choice("picture_align", {"left", "right"})) d.picture_right = *s == "right";
    b->flag("vcenter", d.vcenter);
    b->flag("frame", d.frame);
    b->flag("line", d.line);
    b->finish();
  }
  if (auto p = r.table("panel")) {
    PanelDefaults& d = w.panel;
    p->number("width", d.width, 1, 2000);
    p->color("color", d.color);
    d.picture = input_picture(*p, "picture", dir);
    p->flag("center", d.center);
    p->flag("frame", d.frame);
    p->flag("line", d.line);
    p->finish();
  }
  if (auto pages = r.table("pages")) {
    // "license" is not declared, but page_kind knows it and table() makes it known when it is
    // read, so finish() accepts that spelling when it is used.
    for (int k = 0; k < PAGE_KIND_COUNT; ++k) pages->declare(page_name(k));
    for (const std::string& name : pages->keys()) {
      int k = page_kind(name);
      if (k < 0) continue;
      if (auto p = pages->table(name)) {
        read_page_style(*p, w.pages[k], dir);
        p->finish();
      }
    }
    pages->finish();
  }
  // Compared after both values are final. The bar's default of 46 lies below the smallest wizard
  // height of 150, so this takes a bar height given in the project.
  if (w.button_bar_height >= w.height) r.error("button_bar", "is as high as the wizard");
}

constexpr const char* PICTURE_FORMS =
    "a file name or a table { file = \"...\", screen = [width, height] }";

// screen = [width, height]: the screen size a picture variant is for.
void read_screen_size(Reader& r, BackgroundPicture& p) {
  const toml::node* n = r.get("screen");
  // Without the key both sizes stay 0, which means the picture's own size.
  if (!n) return;
  const toml::array* a = n->as_array();
  bool ok = a && a->size() == 2;
  int64_t v[2] = {};
  // `ok` guards each access: elements are read just when the list has exactly two, and the loop
  // stops at the first that is no integer or out of range. Both sizes are then stored together or
  // not at all.
  for (size_t i = 0; ok && i < 2; ++i) {
    ok = a->get(i)->is_integer();
    if (ok) v[i] = *a->get(i)->value<int64_t>();
    ok = ok && v[i] >= 1 && v[i] <= 65535;
  }
  if (!ok) {
    r.error("screen", "must be [width, height] in pixels, each 1 to 65535");
    return;
  }
  p.screen_width = (int)v[0];
  p.screen_height = (int)v[1];
}

// pictures = ["bg-800.png", { file = "bg-1024.png", screen = [1024, 768] }]
void read_background_pictures(Reader& r, Background& b, const std::string& dir) {
  const toml::node* n = r.get("pictures");
  if (!n) return;
  const toml::array* a = n->as_array();
  if (!a) {
    r.error("pictures", std::string("must be a list; each entry ") + PICTURE_FORMS);
    return;
  }
  // The entries may be texts and tables mixed, which tables() would refuse, so the list is walked
  // by hand and the path of each entry is built in the same form, "background.pictures[1]".
  for (size_t i = 0; i < a->size(); ++i) {
    const toml::node& e = *a->get(i);
    std::string path = r.key_path("pictures") + "[" + std::to_string(i) + "]";
    Where where = where_of(path, e.source());
    BackgroundPicture p;
    // An empty text fails this test and is no table either, so it ends in the last branch with the
    // message about the accepted forms.
    if (e.is_string() && !e.value<std::string>()->empty()) {
      std::string problem = host_path_problem(*e.value<std::string>());
      if (!problem.empty()) r.diag().error(where, problem);
      p.picture = Picture{absolute(dir, *e.value<std::string>()), where};
    } else if (e.is_table()) {
      // Made by hand for a table inside the mixed list. It needs its own finish(), like any
      // reader.
      Reader t(*e.as_table(), path, r.diag(), r.section_of("pictures"));
      if (auto f = input_file(t, "file", dir))
        p.picture = *f;
      else if (!t.get("file"))
        t.diag().error(where, "a picture needs its file");
      read_screen_size(t, p);
      t.finish();
    } else {
      r.diag().error(where, std::string("must be ") + PICTURE_FORMS);
      continue;
    }
    // The path is still empty when a table gave no usable file; that has been reported, and the
    // entry is left out.
    if (!p.picture.path.empty()) b.pictures.push_back(p);
  }
}

void read_background(Reader& r, Background& b, const std::string& dir) {
  // Writing the section is enough to turn the background on; `enabled = false` turns it off
  // without deleting the rest.
  b.enabled = true;
  r.flag("enabled", b.enabled);
  r.color("color", b.top_color);
  // A second colour implies a gradient, and one colour alone means a plain area. The `gradient`
  // key is read afterwards and overrides this either way.
  bool has_bottom = r.get("bottom_color") != nullptr;
  r.color("bottom_color", b.bottom_color);
  b.gradient = has_bottom;
  r.flag("gradient", b.gradient);
  r.flag("maximized", b.maximized);
  r.flag("framed", b.framed);
  if (r.get("picture") && r.get("pictures")) r.error("pictures", "give either picture or pictures");
  // Just the picture is filled in, so the screen size stays 0 and stands for the picture's own.
  if (auto p = input_file(r, "picture", dir)) b.pictures.push_back({*p});
  read_background_pictures(r, b, dir);
  if (auto s = r.choice("placement", {"tile", "stretch", "place"})) b.placement = *s;
  if (auto s = r.choice("horizontal", {"left", "center", "right"})) b.horizontal = *s;
  if (auto s = r.choice("vertical", {"top", "center", "bottom"})) b.vertical = *s;
  if (auto t = r.text("title")) {
    b.title = t->utf8;
    b.title_where = t->where;
  }
  r.color("title_color", b.title_color);
  r.color("shadow_color", b.shadow_color);
  if (auto s = r.choice("title_align", {"left", "right"})) b.align_right = *s == "right";
  if (auto f = r.table("title_font")) read_font(*f, b.title_font);
}

// An item's architecture names a part of a 64-bit product: a 32-bit one
// ("x86"), or the product's own ("x64"). A 32-bit product has no parts of
// another architecture.
void check_item_architecture(Reader& r, const Project& p, ItemOptions& o) {
  if (o.arch == ItemArch::x64 && !p.product.x64)
    r.error("architecture",
            "\"x64\" needs a 64-bit product: set architecture = \"x64\" in [product]");
  // In a 32-bit product "x86" says nothing new, so it becomes `product` and later code need not
  // treat it apart. Since this drops the value, the "x64" check has to come first.
  if (!p.product.x64) o.arch = ItemArch::product;
}

// Uses the product's scope and architecture, so read_product must have run. It takes the root
// reader because "files" and "folders" are lists at the top of the project, and it finishes their
// entries but not the root.
void read_files(Reader& root, Project& p) {
  for (Reader& r : root.tables("files")) {
    FileRule f;
    f.where = r.here();
    if (auto s = r.string("source")) {
      f.source = *s;
      f.source_where = r.where("source");
    }
    if (f.source.empty()) r.diag().error(r.here(), "a file rule needs a source pattern");
    // Patterns are matched '/'-separated; a backslash separates too.
    std::replace(f.source.begin(), f.source.end(), '\\', '/');
    // Runs after the separators are unified, so "..\lib" is seen as "../lib" and refused.
    if (pattern_escapes(f.source))
      r.error("source",
              "must stay inside the payload folder (no absolute path, no \"..\"); "
              "set build.payload to the folder the files come from");
    if (auto v = r.strings("exclude")) f.exclude = *v;
    for (std::string& x : f.exclude) std::replace(x.begin(), x.end(), '\\', '/');
    if (auto s = r.string("destination")) {
      // Trailing backslashes are dropped after this, so "bin\" and "bin" are the same destination.
      f.destination = *s;
      while (!f.destination.empty() && f.destination.back() == '\\') f.destination.pop_back();
      std::string why = destination_problem(f.destination);
      if (!why.empty()) r.error("destination", why);
    }
    r.flag("optional", f.optional);
    read_item_options(r, f.options, false, p.product.per_user);
    check_item_architecture(r, p, f.options);
    r.finish();
    p.files.push_back(std::move(f));
  }
  for (Reader& r : root.tables("folders")) {
    FolderRule f;
    f.where = r.here();
    if (auto s = r.string("path")) f.path = *s;
    if (f.path.empty()) r.diag().error(r.here(), "a folder needs a path");
    // An empty path passes this check, so it is reported once, by the line above.
    std::string why = destination_problem(f.path);
    if (!why.empty()) r.error("path", why);
    // `true` stops the reading before the options that make sense for files alone.
    read_item_options(r, f.options, true, p.product.per_user);
    check_item_architecture(r, p, f.options);
    r.finish();
    p.folders.push_back(std::move(f));
  }
}

// The uninstaller removes the key with all below it: a key that holds
// the keys of others is refused.
void check_removable_key(Reader& k, const RegistryKey& key) {
  // The key is passed with its length, so that a zero character inside it is seen and does not end
  // the text early.
  switch (removable_key(key.root, key.key.data(), key.key.size())) {
    case KEY_REMOVABLE:
    case KEY_UNKNOWN_ROOT:  // the four roots are the only choices
      return;
    case KEY_MALFORMED:
      return k.error(
          "key", "has an empty name (a leading, trailing or double backslash) or a zero character");
    case KEY_HIVE_LEVEL:
      // Below HKEY_USERS (0x80000003) the first level is a user's hive, so a product's own key
      // lies one level deeper there and the advice differs.
      return k.error("key", key.root == 0x80000003
                                ? "is a user's hive or its first level; name your own key "
                                  "below it (\"<user>\\Software\\<Vendor>\\...\")"
                                : "is the first level of a hive, which holds every program's "
                                  "keys; name your own key below it (\"Software\\<Vendor>\")");
    case KEY_PROGRAM_LIST:
      return k.error("key",
                     "is the list of installed programs or a key above it; the uninstaller "
                     "removes the product's own entry");
    case KEY_SHARED_LIST:
      return k.error("key",
                     "is a list that Windows and other programs write into (Microsoft's keys, "
                     "CurrentVersion's lists such as Run, the class containers such as CLSID, "
                     "System's control sets); name the product's own entry below it");
  }
}

void read_uninstaller(Reader& r, Uninstaller& u, const std::string& dir, bool per_user) {
  r.flag("enabled", u.enabled);
  if (auto p = input_file(r, "program", dir)) u.program = *p;
  if (auto s = r.string("name")) {
    u.name = *s;
    u.name_where = r.where("name");
    std::string why = destination_problem(u.name);
    // destination_problem accepts an empty text, which is no file name, so that case is tested
    // here and given its own message.
    if (!why.empty() || u.name.empty()) r.error("name", why.empty() ? "must not be empty" : why);
  }
  r.number("option_bits", u.option_bits, 0, 0xFFFFFFFFll);
  for (Reader& k : r.tables("registry_keys")) {
    // The root starts as 0x80000001 (HKEY_CURRENT_USER), so an entry without `root` is accepted in
    // a per-user setup.
    RegistryKey key;
    key.where = k.here();
    if (auto s = k.choice("root", {"HKCR", "HKCU", "HKLM", "HKU"})) {
      // The values are those of the predefined Windows registry handles; check_removable_key and
      // RegistryKey use the same ones.
      static const std::map<std::string, uint32_t> roots = {
          {"HKCR", 0x80000000}, {"HKCU", 0x80000001}, {"HKLM", 0x80000002}, {"HKU", 0x80000003}};
      key.root = roots.at(*s);
      if (per_user && *s != "HKCU")
        refuse_for_user(k, "root", "\"" + *s + "\" holds keys of the machine or of other users");
    }
    if (auto s = k.string("key")) key.key = *s;
    if (key.key.empty())
      k.diag().error(k.here(), "a registry key needs a key path");
    else
      check_removable_key(k, key);
    k.finish();
    u.registry_keys.push_back(key);
  }
}

// Keeps the paths of the certificate and password files; neither is opened here. A [sign] table
// without a file is an error, so signing is not left out unnoticed.
void read_sign(Reader& r, SignSettings& s, const std::string& dir) {
  s.where = r.here();
  if (auto f = input_file(r, "file", dir)) s.file = *f;
  if (auto f = input_file(r, "password_file", dir)) s.password_file = *f;
  if (auto t = r.string("timestamp")) s.timestamp = *t;
  if (auto t = r.string("description")) s.description = *t;
  if (auto t = r.string("url")) s.url = *t;
  if (s.file.path.empty())
    r.diag().error(s.where, "[sign] needs file, the PKCS#12 file to sign with");
}

// A dictionary counts in KiB, MiB and GiB whether written "m" or "MiB", as
// xz counts it.
bool parse_dictionary(const std::string& text, uint64_t* out) {
  std::string t = text;
  // A lone last letter gets "ib": "64m" becomes "64mib", 67108864 bytes. "64mib" already ends in
  // "b" and is left alone, and so is "64mb", which parse_size counts as 64000000.
  for (char& c : t) c = (char)std::tolower((unsigned char)c);
  for (const char* unit : {"k", "m", "g"})
    if (t.size() > 1 && t.substr(t.size() - 1) == unit) t += "ib";
  return parse_size(t, out);
}

// dictionary, solid and x86_filter belong to LZMA.
void read_lzma_settings(Reader& r, BuildSettings& b) {
  const bool lzma = b.method == writer::Method::lzma;
  // The keys are looked up for each method, so that with another one they are reported as
  // belonging to LZMA and not as unknown.
  for (const char* key : {"dictionary", "solid", "x86_filter"})
    if (r.get(key) && !lzma) r.error(key, "applies to compression = \"lzma\" alone");
  if (!lzma) return;
  // Needs the method and the level, so read_build sets both before it calls this. The value stays
  // when the project gives no dictionary or a wrong one.
  b.dictionary = writer::lzma_level_dictionary(b.level);
  if (const toml::node* n = r.get("dictionary")) {
    // Kept in 64 bits until the range is checked; narrowing first could turn a huge number into an
    // acceptable one.
    uint64_t v = 0;
    bool ok = false;
    if (n->is_integer() && *n->value<int64_t>() >= 0) {
      v = (uint64_t)*n->value<int64_t>();
      ok = true;
    } else if (n->is_string()) {
      ok = parse_dictionary(*n->value<std::string>(), &v);
    }
    if (!ok)
      r.error("dictionary", "must be a size such as \"64m\" (MiB) or a number of bytes");
    else if (v < LZMA_DICTIONARY_MIN || v > LZMA_DICTIONARY_LIMIT)
      r.error("dictionary", "must be from 4 KiB to 64 MiB, the most the engine decodes with");
    else
      b.dictionary = (uint32_t)v;
  }
  if (const toml::node* n = r.get("solid")) {
    // true makes one run of blocks for the whole payload, false none. "per-folder" is the one text
    // accepted.
    if (n->is_boolean())
      b.solid = *n->value<bool>() ? Solid::all : Solid::none;
    else if (n->is_string() && *n->value<std::string>() == "per-folder")
      b.solid = Solid::per_folder;
    else
      r.error("solid", "must be true, false or \"per-folder\"");
  }
  if (auto v = r.boolean("x86_filter")) b.x86_filter = *v;
}

void read_build(Reader& r, BuildSettings& b, const std::string& dir) {
  // The words come from the writer's own table, so a method added there is accepted here and named
  // in the error message without a change.
  std::vector<const char*> names;
  for (const writer::MethodEntry& m : writer::methods()) names.push_back(m.name);
  if (auto s = r.choice("compression", names)) b.method = writer::method_named(*s)->method;
  // Fetched after the method is chosen, because the range of levels differs from method to method.
  const writer::MethodEntry& m = writer::method_entry(b.method);
  if (auto v = r.integer("level", m.min_level, m.max_level)) b.level = (int)*v;
  read_lzma_settings(r, b);
  if (auto s = r.string("output")) {
    b.output = host::host_form(*s);
    b.output_where = r.where("output");
    // The check works on a copy with "/" separators, as pattern_escapes needs, while the value
    // that is kept has the form of this host.
    std::string generic = *s;
    std::replace(generic.begin(), generic.end(), '\\', '/');
    if (s->empty() || pattern_escapes(generic))
      r.error("output",
              "must be a file name inside the project folder; give another place "
              "on the command line with --output");
  }
  if (auto s = r.string("payload")) {
    // Unlike the output, the payload may lie outside the project folder. If the path is refused,
    // payload_root keeps the project folder set by parse_project.
    if (auto path = project_path(r, "payload", dir, *s)) b.payload_root = *path;
    b.payload_root_where = r.where("payload");
    b.payload_given = true;
  }
  // 0 stands for "no limit" inside the builder; given in a project it asks
  // for parts that hold nothing.
  for (auto [key, field] :
       {std::pair{"first_part_max", &b.first_part_max}, std::pair{"volume_max", &b.volume_max}})
    if (auto v = size_value(r, key)) {
      if (*v == 0) r.error(key, "a part of 0 bytes holds nothing; leave the key out for no limit");
      *field = *v;
    }
  // Later messages about the parts need one position: that of `volume_max` when it is given, else
  // that of `first_part_max`, or the start of the table when both are missing.
  b.volumes_where = r.where(r.get("volume_max") ? "volume_max" : "first_part_max");
  // This is 2147483647, one byte short of 2 GiB and the most a signed 32-bit number holds.
  constexpr uint64_t limit = 0x7FFFFFFF;
  if (b.first_part_max > limit) r.error("first_part_max", "a part holds at most 2 GiB");
  if (b.volume_max > limit) r.error("volume_max", "a volume file holds at most 2 GiB");
  // 0 means that no limit was given and must not be caught here.
  if (b.volume_max && b.volume_max < 64) r.error("volume_max", "must be at least 64 bytes");
}

}  // namespace

// The comparison is exact, case included. The result is an index into PAGE_NAMES and into
// Wizard::pages, so callers must test for -1 before they use it.
int page_kind(const std::string& name) {
  for (int k = 0; k < PAGE_KIND_COUNT; ++k)
    if (name == PAGE_NAMES[k]) return k;
  if (name == "license") return PAGE_LICENCE;
  return -1;
}

// Any number may be passed: one outside the table gives the built-in page's name or "none", so the
// result is not null for a missing page.
const char* page_name(int kind) {
  if (kind >= 0 && kind < PAGE_KIND_COUNT) return PAGE_NAMES[kind];
  return kind == BUILTIN_PAGE ? BUILTIN_PAGE_NAME : "none";
}

// Reads the sections in an order that matters: the product comes first because its scope and
// architecture decide what languages, uninstaller and files may say. Most mistakes do not stop it,
// so one run reports many; the checks that compare sections come last.
Project parse_project(const std::string& text, const std::string& path, const std::string& dir,
                      Diagnostics& diag) {
  Project p;
  p.file = path;
  p.dir = dir;
  // The default; read_build replaces it when `build.payload` is given.
  p.build.payload_root = dir;
  toml::table doc;
  try {
    doc = toml::parse(text, path);
  } catch (const toml::parse_error& e) {
    int line = (int)e.source().begin.line, column = (int)e.source().begin.column;
    diag.error(Where{"", line, column},
               toml_error_message(text, line, column, std::string(e.description())));
    // After a syntax error there is no table to read, so this is the one mistake that ends the
    // reading at once.
    return p;
  }
  Reader root(doc, "", diag, project_root_keys());
  if (auto r = root.table("product")) {
    read_product(*r, p.product);
    r->finish();
  } else {
    diag.error("the project has no [product] table (product.name is required)");
  }
  for (Reader& r : root.tables("language")) {
    Language l;
    read_language(r, l, dir, p.product.per_user);
    if (l.needs_64bit_text && !p.product.x64)
      r.diag().warning(
          l.needs_64bit_text->where,
          "needs_64bit_text is shown by 64-bit products only (architecture = \"x64\")");
    r.finish();
    p.languages.push_back(std::move(l));
  }
  // A project without languages is an English one. The code page keeps the struct's default of
  // 1252, and the id is looked up because read_language does not run for it.
  if (p.languages.empty()) {
    Language en;
    en.code = en.base = "en";
    en.language_id = builtin_language("en")->language_id;
    p.languages.push_back(en);
  }
  // Index 16 is the 17th entry, the first that is too many, so the message points there.
  if (p.languages.size() > 16)
    diag.error(p.languages[16].where, "a package holds at most 16 languages (this is the 17th)");
  // Each language is compared with those before it, so the message falls on the repeat and not on
  // the first. A code given three times makes the same message twice for the third, which
  // Diagnostics keeps once. Empty codes have been reported already.
  for (size_t i = 0; i < p.languages.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (!p.languages[i].code.empty() && p.languages[i].code == p.languages[j].code)
        diag.error(p.languages[i].where,
                   "the language \"" + p.languages[i].code + "\" is given twice");
  if (auto r = root.table("wizard")) {
    read_wizard(*r, p.wizard, dir);
    r->finish();
  }
  if (auto r = root.table("background")) {
    read_background(*r, p.background, dir);
    r->finish();
  }
  if (auto r = root.table("uninstaller")) {
    read_uninstaller(*r, p.uninstaller, dir, p.product.per_user);
    r->finish();
  }
  if (auto r = root.table("sign")) {
    read_sign(*r, p.sign, dir);
    r->finish();
  }
  if (auto r = root.table("build")) {
    read_build(*r, p.build, dir);
    r->finish();
  }
  // Must come before root.finish(), or "files" and "folders" would not be known keys yet and would
  // be reported.
  read_files(root, p);
  root.finish();
  if (p.files.empty())
    diag.warning(Where{},
                 "the project has no [[files]]: setup.exe installs no files (add a [[files]] "
                 "table with a source pattern)");

  // Rules naming languages must name languages of the project.
  // A language whose code is wrong is one mistake, reported once: the
  // rules that name the code meant are not reported again.
  bool code_failed = false;
  for (const Language& l : p.languages) code_failed = code_failed || l.code_failed;
  auto check_languages = [&](const ItemOptions& o, const Where& w) {
    if (code_failed) return;
    for (const std::string& code : o.languages) {
      bool found = false;
      // The comparison is exact, so a rule must spell the code as the language does.
      for (const Language& l : p.languages) found = found || l.code == code;
      if (!found) diag.error(w, "languages: \"" + code + "\" is not a language of the project");
    }
  };
  for (const FileRule& f : p.files) check_languages(f.options, f.where);
  for (const FolderRule& f : p.folders) check_languages(f.options, f.where);
  // A running total over the file rules; folder entries cannot have shortcuts. Sixteen rules with
  // 64 folders each make exactly 1024 and pass, the 17th is reported, and the loop stops so that
  // later rules do not repeat it.
  size_t menu_folders = 0;
  for (const FileRule& f : p.files) {
    menu_folders += f.options.shortcuts.menu_folders.size();
    if (menu_folders > PROJECT_MENU_FOLDER_LIMIT) {
      diag.error(f.where, "the shortcuts go into " + std::to_string(menu_folders) +
                              " menu folders up to here; a project makes at most " +
                              std::to_string(PROJECT_MENU_FOLDER_LIMIT));
      break;
    }
  }
  return p;
}

// Reads the file and hands its text on, so parse_project itself needs no file. After a failed read
// the empty Project must not be used; diag.failed() is true then.
Project load_project(const std::string& path, Diagnostics& diag) {
  writer::Bytes text;
  std::string error;
  if (!read_whole_file(path, TEXT_FILE_LIMIT, &text, &error)) {
    diag.error("cannot read the project file " + path + ": " + error);
    return Project{};
  }
  // The path is made absolute before its last part is taken off: for a bare "app.toml" the parent
  // would otherwise be empty, and the paths in the project would have no folder to start from.
  std::string dir =
      host::from_path(host::to_path(host::absolute(path)).parent_path().lexically_normal());
  return parse_project(std::string(text.begin(), text.end()), path, dir, diag);
}

}  // namespace orvex::build
