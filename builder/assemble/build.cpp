#include "assemble/build.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "layout/layout.h"
#include "media/dib.h"
#include "orvex/format.h"
#include "orvex/items.h"
#include "orvex/pages.h"
#include "writer/header_writer.h"
#include "writer/item_writer.h"
#include "writer/message_table_writer.h"
#include "writer/package_writer.h"
#include "payload/glob.h"
#include "project/path_fit.h"
#include "texts/encoding.h"
#include "texts/messages.h"

namespace fs = std::filesystem;

namespace orvex::build {

using writer::Bytes;
using writer::put_bytes;
using writer::put_u16;
using writer::put_u32;

namespace {

constexpr uint64_t PART_LIMIT = 0x7FFFFFFF;  // positions are 32-bit signed in the engine
constexpr uint32_t UNINSTALL_TEXTS = 0x1234;
constexpr uint32_t UNINSTALL_REGISTRY_KEYS = 0x1237;
constexpr uint32_t UNINSTALL_OPTIONS = 0x123A;
const char* const UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// A text of the project in its language's code page, with {product} and
// {title} filled in; errors name the key the text came from.
struct Encoder {
  Diagnostics& diag;
  int code_page;
  std::string product, title;

  std::string operator()(const std::string& utf8, const Where& where) const {
    std::string filled, out, why;
    if (!substitute_names(utf8, product, title, &filled, &why)) {
      diag.error(where, why);
      return {};
    }
    if (filled.find('\0') != std::string::npos) {
      diag.error(where, "holds a zero character");
      return {};
    }
    if (!to_code_page(filled, code_page, &out, &why)) {
      diag.error(where, why);
      return {};
    }
    return out;
  }
};

struct LanguagePlan {
  const Language* lang = nullptr;
  std::string product_utf8;
  writer::MessageTableRecord table;
  std::vector<int> pages;
  std::vector<std::string> uninstaller_texts;  // encoded
  std::string product_encoded;
};

// A record of an item list and where its contents come from.
struct PlannedItem {
  writer::ItemEntry entry;
  int source = -1;        // index into the distinct source files, or -1
  int memory_blob = -1;   // index into in-memory contents (uninstaller data)
  Where where;
};

std::string read_text_file(const Picture& file, Diagnostics& diag) {
  Bytes b;
  std::string error;
  if (!read_whole_file(file.path, &b, &error)) {
    diag.error(file.where, "cannot read " + file.path + ": " + error);
    return {};
  }
  std::string s(b.begin(), b.end());
  if (s.size() >= 3 && (uint8_t)s[0] == 0xEF && (uint8_t)s[1] == 0xBB && (uint8_t)s[2] == 0xBF) s.erase(0, 3);
  return crlf(s);
}

std::vector<int> default_sequence(const Language& l) {
  std::vector<int> s = {PAGE_WELCOME};
  if (l.information_file) s.push_back(PAGE_INFORMATION);
  if (l.licence_file) s.push_back(PAGE_LICENCE);
  for (int k : {PAGE_DIRECTORY, PAGE_CONFIRMATION, PAGE_INSTALLATION, PAGE_FINISH}) s.push_back(k);
  return s;
}

std::string lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// Every path variable in a text that the engine expands must be known.
void check_variables(const std::string& text, const Where& where, Diagnostics& diag) {
  for (const std::string& v : unknown_variables(text))
    diag.error(where, "unknown path variable " + v +
                          " (known: #Windows#, #System#, #CommonFiles#, #Program Files#, "
                          "#Program Files (x64)#, #MyDocuments#, #Desktop#, #AppData#, "
                          "#LocalAppData#, #UserDir#, #InstallDir#, #SourceDir#, #Date#, "
                          "#Year#, #Month#, #Day#)");
}

void check_fits(const std::string& text, size_t buffer, const Where& where, Diagnostics& diag,
                const std::string& what, const std::string& install_dir = "") {
  std::string e = typical_expansion(text, install_dir);
  if (e.size() + 1 > buffer)
    diag.error(where, what + " becomes " + std::to_string(e.size()) +
                          " bytes on a typical system (\"" + e.substr(0, 60) +
                          "...\"); the engine holds at most " + std::to_string(buffer - 1));
}

uint32_t item_flags(const ItemOptions& o) {
  uint32_t f = o.systems;
  if (o.check_in_use) f |= ITEM_CHECK_IN_USE;
  if (o.keep_existing) f |= ITEM_KEEP_EXISTING;
  if (o.not_logged) f |= ITEM_NOT_LOGGED;
  if (o.shared) f |= ITEM_SHARED;
  if (o.screen_saver) f |= ITEM_SCREEN_SAVER;
  if (o.reg != Register::none) f |= ITEM_REGISTER;
  if (o.run.stage) f |= (uint32_t)o.run.stage << 24;
  if (o.run.document) f |= ITEM_DOCUMENT;
  if (o.run.wait) f |= ITEM_WAIT;
  if (o.run.after_restart) f |= ITEM_AFTER_RESTART;
  return f;
}

uint32_t item_flags2(const ItemOptions& o) {
  uint32_t f = (uint32_t)o.shortcuts.menu_show | ((uint32_t)o.shortcuts.desktop_show << 2);
  if (o.read_only) f |= ITEM2_READ_ONLY;
  if (o.reg == Register::reg_file) f |= ITEM2_REG_FILE;
  if (o.reg == Register::type_library) f |= ITEM2_TYPE_LIBRARY;
  return f;
}

bool applies_to(const ItemOptions& o, const std::string& code) {
  return o.languages.empty() || std::find(o.languages.begin(), o.languages.end(), code) != o.languages.end();
}

// The uninstaller's own data: its texts chunk and an open end.
Bytes uninstaller_data(const std::vector<std::string>& texts) {
  Bytes body;
  put_u16(body, (uint16_t)texts.size());
  for (const std::string& t : texts) put_bytes(body, t.c_str(), t.size() + 1);
  Bytes chain;
  put_u16(chain, UNINSTALL_TEXTS);
  put_u16(chain, 0);
  put_u32(chain, (uint32_t)body.size());
  put_bytes(chain, body.data(), body.size());
  put_u16(chain, CHUNK_END);
  put_u16(chain, 0);
  put_u32(chain, 0);
  return chain;
}

void put_counted(Bytes& b, const std::string& s) {
  put_u16(b, (uint16_t)s.size());
  put_bytes(b, s.data(), s.size());
}

// Options for the uninstaller and the registry keys it deletes.
Bytes uninstall_registry_block(uint32_t option_bits, const std::vector<std::pair<uint32_t, std::string>>& keys) {
  Bytes b;
  put_u16(b, UNINSTALL_OPTIONS);
  put_u16(b, 0);
  put_u32(b, 12);
  put_u32(b, option_bits);
  put_u32(b, 0);
  put_u32(b, 0);
  Bytes k;
  put_u32(k, (uint32_t)keys.size());
  for (auto& [root, path] : keys) {
    put_u32(k, root);
    put_counted(k, path);
  }
  put_u16(b, UNINSTALL_REGISTRY_KEYS);
  put_u16(b, 0);
  put_u32(b, (uint32_t)k.size());
  put_bytes(b, k.data(), k.size());
  return b;
}

Bytes font_bytes(const writer::FontRecord& f) {
  Bytes b;
  put_u32(b, (uint32_t)f.height);
  put_u32(b, (uint32_t)f.width);
  put_u32(b, (uint32_t)f.escapement);
  put_u32(b, (uint32_t)f.orientation);
  put_u32(b, (uint32_t)f.weight);
  for (uint8_t v : {f.italic, f.underline, f.strike_out, f.char_set, f.out_precision,
                    f.clip_precision, f.quality, f.pitch_and_family})
    b.push_back(v);
  std::string face = f.face_name.substr(0, 31);
  put_bytes(b, face.data(), face.size());
  b.resize(b.size() + (32 - face.size()), 0);
  return b;
}

// Writes files under temporary names and renames them all at the end;
// whatever was not committed is removed.
class OutputFiles {
 public:
  ~OutputFiles() {
    for (auto& [temp, final_path] : files_) std::remove(temp.c_str());
  }
  bool add(const std::string& path, const std::vector<const Bytes*>& pieces, std::string* error) {
    std::string temp = path + ".orvex-partial";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
      *error = "cannot create " + temp + ": " + std::strerror(errno);
      return false;
    }
    files_.push_back({temp, path});
    for (const Bytes* p : pieces)
      if (!p->empty() && std::fwrite(p->data(), 1, p->size(), f) != p->size()) {
        *error = "cannot write " + temp + ": " + std::strerror(errno);
        std::fclose(f);
        return false;
      }
    if (std::fflush(f) != 0 || fsync(fileno(f)) != 0 || std::fclose(f) != 0) {
      *error = "cannot write " + temp + ": " + std::strerror(errno);
      return false;
    }
    return true;
  }
  // Volume files first, setup.exe last: a setup.exe on disk always has its
  // volumes beside it.
  bool commit(std::string* error) {
    for (size_t k = files_.size(); k-- > 0;) {
      auto& [temp, final_path] = files_[k];
      if (std::rename(temp.c_str(), final_path.c_str()) != 0) {
        *error = "cannot rename " + temp + " to " + final_path + ": " + std::strerror(errno);
        return false;
      }
      temp.clear();
    }
    files_.clear();
    return true;
  }

 private:
  std::vector<std::pair<std::string, std::string>> files_;
};

// Runs `work` while calling the progress callback five times a second.
template <typename Work>
void with_progress(const BuildOptions& o, const char* phase, Progress& p, Work work) {
  if (!o.on_progress) {
    work();
    return;
  }
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::thread reporter([&] {
    std::unique_lock<std::mutex> lock(m);
    while (!cv.wait_for(lock, std::chrono::milliseconds(200), [&] { return done; })) o.on_progress(phase, p);
  });
  work();
  {
    std::lock_guard<std::mutex> lock(m);
    done = true;
  }
  cv.notify_all();
  reporter.join();
  o.on_progress(phase, p);
}

}  // namespace

std::string default_stub_path() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "orvex-stub.exe";
  fs::path dir = self.parent_path();
  for (fs::path candidate : {dir / "orvex-stub.exe", dir / "windows" / "orvex-stub.exe",
                             dir / ".." / "share" / "orvex" / "orvex-stub.exe"})
    if (fs::exists(candidate, ec)) return candidate.lexically_normal().string();
  return (dir / "orvex-stub.exe").string();
}

std::string volume_name(const std::string& setup_path, int n) {
  return writer::volume_file_name(setup_path, n);
}

void build_setup(const BuildOptions& options, Diagnostics& diag, BuildSummary* summary) {
  Project project = load_project(options.project, diag);
  if (diag.failed()) return;
  const Product& product = project.product;
  const int threads = options.threads > 0 ? options.threads
                                          : std::max(1u, std::thread::hardware_concurrency());

  // ---- Languages: texts, options, page sequences --------------------------
  std::vector<LanguagePlan> plans;
  std::set<int> all_pages;
  for (const Language& l : project.languages) {
    LanguagePlan plan;
    plan.lang = &l;
    const Text& name = l.product_name ? *l.product_name : product.name;
    plan.product_utf8 = name.utf8;
    std::string title_utf8 = l.title ? l.title->utf8 : product.title ? product.title->utf8 : "{product} Setup";
    std::string title_filled, why;
    if (!substitute_names(title_utf8, plan.product_utf8, "", &title_filled, &why))
      diag.error(l.title ? l.title->where : product.title ? product.title->where : name.where, why);
    Encoder enc{diag, l.code_page, plan.product_utf8, title_filled};
    writer::MessageTableRecord& t = plan.table;
    plan.product_encoded = enc(plan.product_utf8, name.where);
    if (plan.product_encoded.empty() && !name.utf8.empty() && !diag.failed())
      diag.error(name.where, "the product name must not be empty");
    t.product_name = plan.product_encoded;
    // The name becomes a folder name (browsing) and a registry key name.
    std::string name_problem = windows_name_problem(plan.product_utf8);
    if (product.append_product_to_folder && !name_problem.empty())
      diag.error(name.where, "the product name " + name_problem +
                                 ", but it is appended to browsed folders (set "
                                 "product.append_product_to_folder = false)");
    else if (product.register_uninstall && project.uninstaller.enabled &&
             plan.product_utf8.find('\\') != std::string::npos)
      diag.error(name.where, "the product name names the uninstall registry key and may not hold \"\\\"");
    if (plan.product_encoded.size() + std::strlen(UNINSTALL_KEY) > 255)
      diag.error(name.where, "the product name is too long for the uninstall registry key (at most " +
                                 std::to_string(255 - std::strlen(UNINSTALL_KEY)) + " bytes)");
    if (product.label) t.label = enc(product.label->utf8, product.label->where);
    const Text& folder = l.default_folder ? *l.default_folder : product.default_folder;
    t.default_folder = enc(folder.utf8, folder.where);
    if (lower(folder.utf8) != "#parent#") {
      check_variables(folder.utf8, folder.where, diag);
      check_fits(*t.default_folder, 260, folder.where, diag, "the default folder");
    }
    const FolderLookup& fl = product.lookup;
    if (fl.given) {
      t.folder_root = fl.root;
      if (!fl.key.empty()) t.folder_key = enc(fl.key, fl.where);
      if (!fl.value.empty()) t.folder_value = enc(fl.value, fl.where);
      if (!fl.ini_file.empty()) {
        t.ini_file = enc(fl.ini_file, fl.where);
        t.ini_section = enc(fl.ini_section, fl.where);
        t.ini_key = enc(fl.ini_key, fl.where);
        check_variables(fl.ini_file, fl.where, diag);
        check_fits(*t.ini_file, 260, fl.where, diag, "the INI file name");
      }
    }
    uint16_t f = 0;
    if (product.space_marked_only) f |= MT_SPACE_MARKED_ONLY;
    if (product.folder_editable) f |= MT_FOLDER_EDITABLE;
    if (product.store_folder_registry) f |= MT_STORE_FOLDER_REGISTRY;
    if (product.store_folder_ini) f |= MT_STORE_FOLDER_INI;
    if (product.reuse_uninstaller) f |= MT_REUSE_UNINSTALLER;
    if (product.register_uninstall && project.uninstaller.enabled) f |= MT_REGISTER_UNINSTALL;
    if (product.finish_documents_button) f |= MT_FINISH_DOCUMENT_BUTTON;
    if (product.finish_launch_option) f |= MT_FINISH_LAUNCH_OPTION;
    if (product.uninstall_all_users) f |= MT_UNINSTALL_ALL_USERS;
    if (product.append_product_to_folder) f |= MT_APPEND_PRODUCT_TO_FOLDER;
    t.flags = f;
    t.flags2 = (product.install_without_progress_page ? MT2_INSTALL_WITHOUT_PROGRESS_PAGE : 0) |
               (product.page_title_in_caption ? MT2_PAGE_TITLE_IN_CAPTION : 0);

    // Texts: built-in, then the files, then the project's own.
    std::vector<std::vector<std::string>> texts = builtin_texts(l.base);
    std::map<std::pair<int, int>, Where> origin;
    if (l.information_file) {
      texts[1][2] = read_text_file(*l.information_file, diag);
      origin[{1, 2}] = l.information_file->where;
    }
    if (l.licence_file) {
      texts[2][2] = read_text_file(*l.licence_file, diag);
      origin[{2, 2}] = l.licence_file->where;
    }
    for (const auto& [key, text] : l.texts) {
      auto [g, m] = key;
      if ((int)texts[g].size() <= m) texts[g].resize(m + 1);
      texts[g][m] = text.utf8;
      origin[key] = text.where;
    }
    plan.pages = l.page_sequence ? *l.page_sequence : default_sequence(l);
    auto has = [&](int k) { return std::find(plan.pages.begin(), plan.pages.end(), k) != plan.pages.end(); };
    Where seq_where = l.page_sequence ? l.page_sequence_where : l.where;
    if (has(PAGE_LICENCE) && texts[2][2].empty())
      diag.error(seq_where, "the licence page has no text: set licence_file (or texts.licence.text)");
    if (has(PAGE_INFORMATION) && texts[1][2].empty())
      diag.error(seq_where, "the information page has no text: set information_file (or texts.information.text)");
    if (!has(PAGE_INSTALLATION) && !product.install_without_progress_page)
      diag.error(seq_where, "without the installation page nothing is installed: add \"installation\" "
                            "or set product.install_without_progress_page = true");
    for (int g = 0; g < TEXT_GROUPS; ++g) {
      std::vector<std::string> encoded;
      const auto& roles = group_roles(g);
      for (size_t m = 0; m < texts[g].size(); ++m) {
        Where w = origin.count({g, (int)m}) ? origin[{g, (int)m}] : l.where;
        std::string e = enc(texts[g][m], w);
        if (m < roles.size()) {
          std::string problem = placeholder_problem(e, roles[m].placeholder);
          if (!problem.empty()) diag.error(w, problem);
        }
        encoded.push_back(e);
      }
      t.groups[g] = encoded;
    }
    std::vector<std::string> utexts = builtin_uninstaller_texts(l.base);
    for (const auto& [m, text] : l.uninstaller_texts) {
      utexts[m] = text.utf8;
    }
    for (size_t m = 0; m < utexts.size(); ++m) {
      Where w = l.uninstaller_texts.count((int)m) ? l.uninstaller_texts.at((int)m).where : l.where;
      std::string e = enc(utexts[m], w);
      std::string problem = placeholder_problem(e, uninstaller_roles()[m].placeholder);
      if (!problem.empty()) diag.error(w, problem);
      plan.uninstaller_texts.push_back(e);
    }
    for (int k : plan.pages) {
      t.page_sequence.push_back((uint8_t)k);
      all_pages.insert(k);
    }
    plans.push_back(std::move(plan));
  }
  if (diag.failed()) return;

  // ---- Items: patterns to files, records per language ---------------------
  std::vector<std::string> source_paths;  // distinct, in order of first use
  std::map<std::string, int> source_index;
  std::vector<bool> want_version;
  struct Match {
    const FileRule* rule;
    std::string relative;  // backslash-separated destination path
    int source;
  };
  std::vector<Match> matches;
  const std::string& root = project.build.payload_root;
  std::error_code ec;
  if (!fs::is_directory(root, ec))
    diag.error(project.build.payload_root_where, "the payload folder " + root + " does not exist");
  for (const FileRule& rule : project.files) {
    if (diag.failed() && !fs::is_directory(root, ec)) break;
    GlobResult g = expand_glob(root, rule.source, rule.exclude);
    for (const std::string& p : g.problems) diag.error(rule.source_where, p);
    if (g.paths.empty() && !rule.optional) {
      diag.error(rule.source_where, has_wildcards(rule.source)
                                        ? "the pattern \"" + rule.source + "\" matches no file in " + root
                                        : "no such file: " + (fs::path(root) / rule.source).string());
      continue;
    }
    if (g.paths.size() > 1 && (rule.options.shortcuts.any() || rule.options.run.stage)) {
      diag.error(rule.where, "shortcuts and programs to run name one file, but \"" + rule.source +
                                 "\" matches " + std::to_string(g.paths.size()) + " files");
      continue;
    }
    // What the pattern names literally is dropped; what it matched is kept.
    std::string prefix = static_prefix(rule.source);
    if (!has_wildcards(rule.source) && fs::is_directory(fs::path(root) / rule.source, ec)) {
      prefix = rule.source;
      while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
      prefix += "/";
    }
    for (const std::string& path : g.paths) {
      std::string rest = path.substr(std::min(prefix.size(), path.size()));
      std::string rel = rule.destination;
      std::string tail = rest;
      std::replace(tail.begin(), tail.end(), '/', '\\');
      rel += (rel.empty() ? "" : "\\") + tail;
      std::string why;
      for (size_t a = 0; why.empty() && a <= tail.size();) {
        size_t b = tail.find('\\', a);
        if (b == std::string::npos) b = tail.size();
        std::string part = tail.substr(a, b - a);
        std::string problem = windows_name_problem(part);
        if (!problem.empty()) why = "cannot be installed: \"" + part + "\" " + problem;
        a = b + 1;
      }
      if (!why.empty()) {
        diag.error(rule.source_where, "the file " + path + " " + why);
        continue;
      }
      if (!destination_keeps_folders((uint32_t)rule.options.kind) && rel.find('\\') != std::string::npos) {
        diag.error(rule.where, "files of this kind go straight into their folder, so \"" + rel +
                                   "\" cannot keep its folders: remove destination or match "
                                   "files of one folder");
        continue;
      }
      std::string full = (fs::path(root) / path).string();
      auto [it, inserted] = source_index.insert({full, (int)source_paths.size()});
      if (inserted) {
        source_paths.push_back(full);
        want_version.push_back(false);
      }
      if (rule.options.version_check || rule.options.language_check) want_version[it->second] = true;
      matches.push_back({&rule, rel, it->second});
    }
  }
  if (diag.failed()) return;

  // Files too big for the engine are refused before anything is read.
  for (const Match& m : matches) {
    uint64_t size = fs::file_size(source_paths[m.source], ec);
    if (!ec && size >= PART_LIMIT)
      diag.error(m.rule->source_where, source_paths[m.source] + " is " + std::to_string(size) +
                                           " bytes; installed files stay below 2 GiB");
  }
  if (diag.failed()) return;

  // Read every file once: size, checksum, hash, version resource.
  Progress scan_progress;
  scan_progress.files_total = source_paths.size();
  for (const std::string& p : source_paths) scan_progress.bytes_total += fs::file_size(p, ec);
  std::vector<SourceInfo> sources;
  with_progress(options, "reading", scan_progress,
                [&] { sources = scan_sources(source_paths, want_version, threads, &scan_progress); });
  for (const Match& m : matches) {
    const SourceInfo& s = sources[m.source];
    if (!s.error.empty()) diag.error(m.rule->source_where, "cannot read " + s.path + ": " + s.error);
    else if (s.size >= PART_LIMIT)
      diag.error(m.rule->source_where, s.path + " grew to " + std::to_string(s.size) +
                                           " bytes; installed files stay below 2 GiB");
  }
  if (diag.failed()) return;

  // Uninstaller program and its per-language data.
  Bytes uninstaller_image;
  std::vector<Bytes> memory_blobs;
  if (project.uninstaller.enabled) {
    std::string error;
    if (!read_whole_file(project.uninstaller.program.path, &uninstaller_image, &error))
      diag.error(project.uninstaller.program.where,
                 "cannot read " + project.uninstaller.program.path + ": " + error);
  }

  std::vector<std::vector<PlannedItem>> lists(plans.size());
  for (size_t li = 0; li < plans.size(); ++li) {
    LanguagePlan& plan = plans[li];
    const Language& l = *plan.lang;
    Encoder enc{diag, l.code_page, plan.product_utf8, ""};
    std::string install_dir = typical_expansion(plan.table.default_folder.value_or(""));
    std::vector<PlannedItem>& list = lists[li];
    std::map<std::string, std::pair<Where, std::string>> destinations;
    // Windows names ignore letter case: two sources for one name collide.
    auto claim = [&](const std::string& key, const std::string& shown, const Where& w,
                     const std::string& from) {
      auto [it, inserted] = destinations.insert({lower(key), {w, from}});
      if (!inserted)
        diag.error(w, "\"" + shown + "\" (from " + from + ") is installed twice in language \"" +
                          l.code + "\": " + it->second.second + " (line " +
                          std::to_string(it->second.first.line) + ") has the same name");
    };
    if (project.uninstaller.enabled) {
      PlannedItem u;
      u.entry.status = ITEM_UNINSTALLER;
      u.entry.flags = ITEM_OS_MASK;
      u.entry.relative_path = enc(project.uninstaller.name, project.uninstaller.name_where);
      u.memory_blob = (int)memory_blobs.size();
      u.where = project.uninstaller.name_where;
      memory_blobs.push_back(uninstaller_data(plan.uninstaller_texts));
      claim("0||" + project.uninstaller.name, project.uninstaller.name, u.where, "the uninstaller");
      list.push_back(u);
    }
    for (const FolderRule& f : project.folders) {
      if (!applies_to(f.options, l.code)) continue;
      PlannedItem it;
      it.entry.flags = item_flags(f.options) | ITEM_FOLDER;
      it.entry.destination_kind = (uint32_t)f.options.kind;
      // The engine creates a folder's own last level only for a path that
      // ends with a backslash.
      std::string path = f.path;
      while (!path.empty() && path.back() == '\\') path.pop_back();
      it.entry.relative_path = enc(path + "\\", f.where);
      if (f.options.kind == DestKind::custom) it.entry.custom_folder = enc(f.options.custom_folder, f.where);
      it.where = f.where;
      list.push_back(it);
    }
    for (const Match& m : matches) {
      const ItemOptions& o = m.rule->options;
      if (!applies_to(o, l.code)) continue;
      const SourceInfo& s = sources[m.source];
      PlannedItem it;
      writer::ItemEntry& e = it.entry;
      it.where = m.rule->where;
      it.source = m.source;
      e.flags = item_flags(o);
      e.flags2 = item_flags2(o);
      e.destination_kind = (uint32_t)o.kind;
      e.relative_path = enc(m.relative, m.rule->where);
      e.icon_index = (uint16_t)o.shortcuts.icon_index;
      std::string folders;
      for (const std::string& f : o.shortcuts.menu_folders) folders += (folders.empty() ? "" : ";") + f;
      e.menu_folders = enc(folders, m.rule->where);
      e.menu_shortcut_name = enc(o.shortcuts.menu_name, m.rule->where);
      e.menu_arguments = enc(o.shortcuts.menu_arguments, m.rule->where);
      e.menu_icon_file = enc(o.shortcuts.menu_icon, m.rule->where);
      e.desktop_shortcut_name = enc(o.shortcuts.desktop_name, m.rule->where);
      e.desktop_arguments = enc(o.shortcuts.desktop_arguments, m.rule->where);
      e.desktop_icon_file = enc(o.shortcuts.desktop_icon, m.rule->where);
      e.run_parameters = enc(o.run.parameters, m.rule->where);
      for (const std::string* text : {&o.shortcuts.menu_arguments, &o.shortcuts.desktop_arguments, &o.run.parameters})
        check_variables(*text, m.rule->where, diag);
      std::string folder = install_dir;
      if (o.kind == DestKind::custom) {
        e.custom_folder = enc(o.custom_folder, m.rule->where);
        check_variables(o.custom_folder, m.rule->where, diag);
        check_fits(e.custom_folder, 260, m.rule->where, diag, "the custom folder", install_dir);
        folder = typical_expansion(e.custom_folder, install_dir);
      } else if (o.kind == DestKind::windows) {
        folder = "C:\\WINDOWS";
      } else if (o.kind == DestKind::shared) {
        folder = "C:\\WINDOWS\\system32";
      } else if (o.kind == DestKind::fonts) {
        folder = "C:\\WINDOWS\\Fonts";
      } else if (o.kind == DestKind::desktop) {
        folder = typical_expansion("#Desktop#");
      } else if (o.kind == DestKind::documents) {
        folder = typical_expansion("#MyDocuments#");
      } else if (o.kind == DestKind::appdata) {
        folder = typical_expansion("#AppData#");
      }
      std::string dest = folder + "\\" + e.relative_path;
      if (dest.size() + 1 > 520)
        diag.error(m.rule->where, "the destination of " + m.relative + " becomes " +
                                      std::to_string(dest.size()) +
                                      " bytes on a typical system; the engine holds at most 519");
      else if (dest.size() + 5 > 260)
        diag.warning(m.rule->where, "the destination of " + m.relative + " becomes " +
                                        std::to_string(dest.size()) +
                                        " bytes on a typical system; Windows may refuse paths of "
                                        "260 bytes or more");
      claim(std::to_string((int)o.kind) + "|" + o.custom_folder + "|" + m.relative, m.relative, m.rule->where,
            s.path.substr(std::min(s.path.size(), root.size() + 1)));
      e.file_size = (uint32_t)s.size;
      e.checksum = s.checksum;
      if (o.version_check) {
        if (s.version.has_version) e.version = ((uint64_t)s.version.version_ms << 32) | s.version.version_ls;
        else diag.warning(m.rule->where, s.path + " has no version resource: its version is not checked");
      }
      if (o.language_check) {
        if (s.version.has_language) e.language_id = s.version.language_id;
        else diag.warning(m.rule->where, s.path + " names no language in its version resource: its language is not checked");
      }
      if (o.file_times) {
        // One time for all three: the access time of a source says nothing
        // about the product, and would make builds differ.
        uint64_t t = (uint64_t)s.mtime_filetime;
        e.times = writer::ItemTimes{t, t, t};
      }
      std::string why = writer::item_entry_error(e);
      if (!why.empty()) diag.error(m.rule->where, why);
      list.push_back(it);
    }
  }
  if (diag.failed()) return;

  // ---- Stored entries: identical contents once, compressed on all cores ---
  std::vector<size_t> first = find_duplicates(sources);
  std::vector<size_t> unique;
  std::vector<int> unique_of(sources.size(), -1);
  for (size_t i = 0; i < sources.size(); ++i)
    if (first[i] == i) {
      unique_of[i] = (int)unique.size();
      unique.push_back(i);
    }
  for (size_t i = 0; i < sources.size(); ++i) unique_of[i] = unique_of[first[i]];
  writer::Method method = project.build.method == Method::bzip2 ? writer::Method::bzip2 : writer::Method::zlib;
  int level = project.build.level;
  Progress pack_progress;
  pack_progress.files_total = unique.size();
  for (size_t i : unique) pack_progress.bytes_total += sources[i].size;
  std::vector<CompressedEntry> packed;
  with_progress(options, "compressing", pack_progress,
                [&] { packed = compress_sources(sources, unique, method, level, threads, &pack_progress); });
  for (size_t k = 0; k < packed.size(); ++k)
    if (!packed[k].error.empty()) diag.error(sources[unique[k]].path + ": " + packed[k].error);
  if (diag.failed()) return;
  std::vector<Bytes> packed_memory;
  for (const Bytes& b : memory_blobs) {
    Bytes stream = writer::compress_stream(method, b.data(), b.size(), level);
    Bytes entry;
    entry.push_back((uint8_t)method);
    put_bytes(entry, stream.data(), stream.size());
    packed_memory.push_back(std::move(entry));
  }

  // ---- Pictures ------------------------------------------------------------
  std::vector<Dib> page_pictures;
  std::map<std::pair<std::string, uint32_t>, uint32_t> picture_numbers;
  auto number_picture = [&](const Picture& pic, uint32_t matte, int* w, int* h) -> uint32_t {
    auto key = std::make_pair(pic.path, matte);
    auto found = picture_numbers.find(key);
    if (found != picture_numbers.end()) {
      *w = page_pictures[found->second - 1].width;
      *h = page_pictures[found->second - 1].height;
      return found->second;
    }
    Dib d;
    std::string error;
    if (!load_picture(pic.path, matte, &d, &error)) {
      diag.error(pic.where, pic.path + ": " + error);
      return 0;
    }
    page_pictures.push_back(d);
    uint32_t n = (uint32_t)page_pictures.size();
    picture_numbers[key] = n;
    *w = d.width;
    *h = d.height;
    return n;
  };
  std::vector<int> pages(all_pages.begin(), all_pages.end());
  HeaderLayout layout = generate_layout(project, pages, number_picture);
  for (int k : pages) {
    const PageStyle& s = project.wizard.pages[k];
    if (!s.controls.given) continue;
    for (uint16_t id : required_controls(k)) {
      bool found = false;
      for (const Control& c : layout.pages[k]->controls) found = found || c.id == id;
      if (!found)
        diag.warning(s.controls.where, std::string("the ") + page_name(k) + " page has no control " +
                                           std::to_string(id) + "; the engine skips what it would show there");
    }
  }
  if (project.wizard.button_bar_controls.given) {
    for (uint16_t id : {ctl::ID_BACK, ctl::ID_NEXT, ctl::ID_CANCEL}) {
      bool found = false;
      for (const Control& c : layout.button_bar_controls) found = found || c.id == id;
      if (!found)
        diag.error(project.wizard.button_bar_controls.where,
                   "the button bar needs the buttons 1 (Next), 2 (Cancel) and 1045 (Back); " +
                       std::to_string(id) + " is missing");
    }
  }
  std::vector<Bytes> background_pictures;
  Bytes screen_sizes;
  if (project.background.enabled && !project.background.pictures.empty()) {
    put_u32(screen_sizes, (uint32_t)project.background.pictures.size());
    for (const Picture& pic : project.background.pictures) {
      Dib d;
      std::string error;
      if (!load_picture(pic.path, project.background.top_color, &d, &error)) {
        diag.error(pic.where, pic.path + ": " + error);
        continue;
      }
      put_u32(screen_sizes, (uint32_t)d.width);
      put_u32(screen_sizes, (uint32_t)d.height);
      background_pictures.push_back(bitmap_file(d));
    }
  }
  if (diag.failed()) return;

  // ---- Chunks that do not depend on where entries lie ----------------------
  writer::Compression chunk_compression{method, level};
  Bytes header;
  {
    std::string error;
    if (!writer::write_setup_header(layout, &header, &error)) diag.error("the settings header: " + error);
  }
  std::vector<Bytes> tables(plans.size()), registry_blocks(plans.size());
  for (size_t li = 0; li < plans.size(); ++li) {
    std::string error;
    if (!writer::write_message_table(plans[li].table, &tables[li], &error))
      diag.error(plans[li].lang->where, "the message table: " + error);
    if (project.uninstaller.enabled) {
      std::vector<std::pair<uint32_t, std::string>> keys;
      if (product.register_uninstall) {
        keys.push_back({0x80000002, UNINSTALL_KEY + plans[li].product_encoded});
        keys.push_back({0x80000001, UNINSTALL_KEY + plans[li].product_encoded});
      }
      Encoder enc{diag, plans[li].lang->code_page, plans[li].product_utf8, ""};
      for (const RegistryKey& k : project.uninstaller.registry_keys) keys.push_back({k.root, enc(k.key, k.where)});
      registry_blocks[li] = uninstall_registry_block(project.uninstaller.option_bits, keys);
    }
  }
  if (diag.failed()) return;

  Bytes stub;
  std::string stub_path = options.stub.empty() ? default_stub_path() : options.stub;
  {
    std::string error;
    if (!read_whole_file(stub_path, &stub, &error)) {
      diag.error("cannot read the engine " + stub_path + ": " + error +
                 " (give its place with --stub)");
      return;
    }
  }

  // ---- Data area layout, chunks, parts ---------------------------------------
  const BuildSettings& bs = project.build;
  uint64_t first_max = bs.first_part_max ? bs.first_part_max : bs.volume_max;
  uint64_t volume_max = bs.volume_max ? bs.volume_max : bs.first_part_max;
  const bool spanning = volume_max != 0;
  uint64_t volume_room = spanning ? volume_max - 4 : 0;
  uint64_t assumed_package = 0;
  Bytes package;
  std::vector<const Bytes*> order;  // entries of the data area, in order
  std::vector<uint64_t> offsets;
  uint64_t total = 0;
  uint64_t first_room = 0;
  std::string output = options.output.empty() ? (fs::path(project.dir) / bs.output).string() : options.output;
  for (int round = 0; round < 16; ++round) {
    first_room = 0;
    if (spanning) {
      uint64_t used = std::max<uint64_t>(stub.size(), FIRST_MAGIC_OFFSET) + assumed_package;
      if (first_max <= used) {
        diag.error(bs.volumes_where, "setup.exe needs " + std::to_string(used) +
                                         " bytes for the engine and the package alone; the first "
                                         "part may hold only " + std::to_string(first_max));
        return;
      }
      first_room = first_max - used;
    }
    auto part_of = [&](uint64_t offset) -> uint64_t {
      if (!spanning || offset < first_room) return 0;
      return 1 + (offset - first_room) / volume_room;
    };
    order.clear();
    offsets.clear();
    total = 0;
    std::map<const Bytes*, uint64_t> stored;
    std::vector<std::vector<writer::ItemEntry>> entries(lists.size());
    for (size_t li = 0; li < lists.size(); ++li) {
      uint64_t current_part = 0;
      for (const PlannedItem& it : lists[li]) {
        writer::ItemEntry e = it.entry;
        const Bytes* blob = it.source >= 0 ? &packed[unique_of[it.source]].bytes
                            : it.memory_blob >= 0 ? &packed_memory[it.memory_blob]
                                                  : nullptr;
        if (blob) {
          auto found = stored.find(blob);
          // The engine only moves forward across parts: an entry stored in
          // an earlier part than the one it reads gets a copy of its own.
          if (found == stored.end() || part_of(found->second) < current_part) {
            stored[blob] = total;
            order.push_back(blob);
            offsets.push_back(total);
            total += blob->size();
          }
          uint64_t at = stored[blob];
          e.data_offset = (uint32_t)at;
          e.packed_size = (uint32_t)blob->size();
          current_part = std::max(current_part, part_of(at + blob->size() - 1));
          if (it.memory_blob >= 0) e.file_size = (uint32_t)memory_blobs[it.memory_blob].size();
        }
        entries[li].push_back(e);
      }
    }
    if (total > 0xFFFFFFFFull) {
      diag.error("the payload takes " + std::to_string(total) + " bytes compressed; a package holds at most 4 GiB");
      return;
    }
    writer::PackageWriter w;
    w.add_chunk(CHUNK_SETUP_HEADER, header, chunk_compression);
    if (!page_pictures.empty()) {
      Bytes c;
      put_u32(c, (uint32_t)page_pictures.size());
      uint32_t at = 4 + 4 * (uint32_t)page_pictures.size();
      for (const Dib& d : page_pictures) {
        put_u32(c, at);
        at += (uint32_t)d.bytes.size();
      }
      for (const Dib& d : page_pictures) put_bytes(c, d.bytes.data(), d.bytes.size());
      w.add_chunk(CHUNK_PAGE_PICTURES, c, chunk_compression);
    }
    if (!background_pictures.empty()) {
      w.add_chunk(CHUNK_SCREEN_SIZES, screen_sizes, chunk_compression);
      for (const Bytes& b : background_pictures) w.add_chunk(CHUNK_BACKGROUND_PICTURE, b, chunk_compression);
    }
    if (project.background.enabled && project.background.title) {
      Encoder enc{diag, plans[0].lang->code_page, plans[0].product_utf8, ""};
      std::string text = enc(crlf(*project.background.title), project.background.title_where);
      Bytes t(text.begin(), text.end());
      t.push_back(0);
      w.add_chunk(CHUNK_BACKGROUND_TEXT, t, chunk_compression);
      Bytes style;
      put_u32(style, project.background.shadow_color);
      put_u32(style, project.background.title_color);
      put_u32(style, project.background.align_right ? 1 : 0);
      Bytes f = font_bytes(font_record(project.background.title_font));
      put_bytes(style, f.data(), f.size());
      w.add_chunk(CHUNK_BACKGROUND_TEXT_STYLE, style, chunk_compression);
    }
    if (project.uninstaller.enabled) w.add_chunk(CHUNK_UNINSTALLER, uninstaller_image, chunk_compression);
    for (size_t li = 0; li < plans.size(); ++li) {
      w.add_chunk(CHUNK_MESSAGE_TABLE, tables[li], chunk_compression);
      Bytes list;
      std::string error;
      if (!writer::item_list(entries[li], &list, &error)) {
        diag.error(plans[li].lang->where, error);
        return;
      }
      w.add_chunk(CHUNK_ITEM_LIST, list, chunk_compression);
      if (project.uninstaller.enabled) w.add_chunk(CHUNK_UNINSTALL_REGISTRY, registry_blocks[li], chunk_compression);
    }
    Bytes area;
    area.reserve(total);
    for (const Bytes* e : order) put_bytes(area, e->data(), e->size());
    writer::DataAreaParts parts =
        writer::split_data_area(area, spanning ? (uint32_t)first_room : (uint32_t)total, (uint32_t)volume_room);
    area = Bytes();
    const Bytes& part0 = parts.first_part;
    w.set_data_area(part0);
    Bytes setup;
    std::string error;
    if (!w.write_setup(stub, &setup, &error)) {
      diag.error("the engine " + stub_path + " is too big: " + error);
      return;
    }
    uint64_t package_size = setup.size() - std::max<uint64_t>(stub.size(), FIRST_MAGIC_OFFSET) - part0.size();
    if (spanning && package_size > assumed_package) {
      // The item lists grew with their offsets: lay the parts out again.
      assumed_package = package_size + 64;
      continue;
    }
    if (setup.size() > PART_LIMIT) {
      diag.error(bs.volumes_where, "setup.exe would be " + std::to_string(setup.size()) +
                                       " bytes; a part holds at most 2 GiB: set build.volume_max "
                                       "to spread the payload over volume files");
      return;
    }

    // ---- Volume files and the atomic write -----------------------------
    OutputFiles out;
    std::string werr;
    const std::vector<Bytes>& volume_bytes = parts.volumes;
    std::vector<std::string> volume_paths;
    for (size_t p = 0; p < volume_bytes.size(); ++p) {
      volume_paths.push_back(volume_name(output, (int)p + 1));
      if (!out.add(volume_paths.back(), {&volume_bytes[p]}, &werr)) {
        diag.error(werr);
        return;
      }
    }
    if (!out.add(output, {&setup}, &werr) || !out.commit(&werr)) {
      diag.error(werr);
      return;
    }
    if (fs::exists(volume_name(output, (int)volume_paths.size() + 1), ec))
      diag.warning(Where{}, volume_name(output, (int)volume_paths.size() + 1) +
                                " is left from an earlier build; this setup does not use it");
    if (summary) {
      summary->output = output;
      summary->output_size = setup.size();
      summary->volumes = volume_paths;
      for (const Bytes& v : volume_bytes) summary->volume_sizes.push_back(v.size());
      summary->languages = plans.size();
      for (auto& l : lists) summary->items += l.size();
      summary->files = sources.size();
      summary->entries = order.size();
      for (const SourceInfo& s : sources) summary->payload_bytes += s.size;
      summary->packed_bytes = total;
      summary->threads = threads;
    }
    return;
  }
  diag.error("the parts could not be laid out (the package keeps growing)");
}

}  // namespace orvex::build
