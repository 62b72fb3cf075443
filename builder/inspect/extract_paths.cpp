#include "inspect/extract_paths.h"

#include "host/files.h"
#include "host/paths.h"
#include "orvex/items.h"
#include "project/path_fit.h"

namespace orvex::build {

namespace {

// One path component from the package: never "", ".", ".." or anything that
// could name another place.
bool safe_component(const std::string& c) {
  if (c.empty() || c == "." || c == "..") return false;
  for (unsigned char ch : c)
    if (ch < 32 || ch == ':' || ch == '/' || ch == '\\') return false;
#ifdef _WIN32
  // Here a device name would open the device, and Windows would drop a
  // trailing dot or space (".. " is "..").
  if (!windows_name_problem(c).empty()) return false;
#endif
  return true;
}

}  // namespace

bool split_safe(const std::string& path, std::vector<std::string>* parts) {
  parts->clear();
  std::string cur;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      parts->push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts->push_back(cur);
  for (std::string& p : *parts) {
    if (!safe_component(p)) return false;
    p = host::host_name(p);
  }
  return true;
}

Placed make_folders(const std::string& dir, const std::vector<std::string>& parts, size_t count,
                    std::string* at, std::string* error) {
  std::string p = dir, why;
  for (size_t i = 0; i < count; ++i) {
    p = host::join(p, parts[i]);
    host::Kind kind = host::kind_of(p);
    if (kind == host::Kind::folder) continue;
    if (kind != host::Kind::missing) {
      *error = p + " exists and is not a folder";
      return Placed::in_the_way;
    }
    if (!host::make_folder(p, &why)) {
      *error = "cannot create " + p + ": " + why;
      return Placed::write_failed;
    }
  }
  *at = p;
  return Placed::ok;
}

bool write_new_file(const std::string& path, const writer::Bytes& a, const writer::Bytes& b,
                    std::string* error) {
  std::string temp = path + ".orvex-partial", why;
  // A partial file of a stopped run is replaced; a link there is refused.
  host::OutputFile file;
  if (!host::clear_leftover(temp, &why) || !file.create_new(temp, &why)) {
    *error = "cannot create " + temp + ": " + why;
    return false;
  }
  std::string ignored;
  bool ok = file.write(a.data(), a.size(), &why) && file.write(b.data(), b.size(), &why);
  // Closed in any case: an open file cannot be removed on Windows.
  ok = file.finish(false, ok ? &why : &ignored) && ok && host::rename_file(temp, path, &why);
  if (!ok) {
    *error = "cannot write " + path + ": " + why;
    host::remove_file(temp, &ignored);
  }
  return ok;
}

std::string kind_folder(uint32_t kind, const std::string& custom) {
  switch (kind) {
    case DEST_INSTALL_DIR:
      return "";
    case DEST_WINDOWS:
      return "#Windows#";
    case DEST_SHARED:
      return "#System#";
    case DEST_FONTS:
      return "#Fonts#";
    case DEST_DESKTOP:
      return "#Desktop#";
    case DEST_DOCUMENTS:
      return "#MyDocuments#";
    case DEST_APPDATA:
      return "#AppData#";
    case DEST_CUSTOM: {
      // The custom folder is a Windows path: keep it as one flat name.
      std::string s = "#Custom#_";
      for (char c : custom)
        s += (c == '\\' || c == '/' || c == ':' || (unsigned char)c < 32) ? '_' : c;
      return s == "#Custom#_" ? "#Custom#" : s;
    }
  }
  return "";
}

}  // namespace orvex::build
