/*
 * Expands a path text with the engine's own routine, but answers each of its questions about the
 * system with a fixed value, so an expansion needs no Windows at hand. The small callbacks at the
 * top give the folders and the date, typical_expansion wires them into a VariableLookups, and the
 * context pointer they receive is null because none of them keeps state. Two checks stand beside
 * it that work on the text alone: one looks for variable names outside KNOWN, the other for names
 * Windows refuses.
 */
#include "project/path_fit.h"

#include <cstring>
#include <vector>

#include "base/path_expansion.h"

namespace orvex::build {

namespace {

// `out` must have room for VARIABLE_SIZE bytes. strncpy writes no ending zero when the value fills
// the space, so the last byte is set by hand; a longer value is cut.
bool put(char* out, const char* value) {
  std::strncpy(out, value, VARIABLE_SIZE - 1);
  out[VARIABLE_SIZE - 1] = 0;
  return true;
}

bool windows_folder(void*, char* out) { return put(out, "C:\\WINDOWS"); }
bool system_folder(void*, bool wow64, char* out) {
  return put(out, wow64 ? "C:\\WINDOWS\\SysWOW64" : "C:\\WINDOWS\\system32");
}
VersionValue version_value(void*, const char* name, bool, char* out) {
  if (std::strcmp(name, "CommonFilesDir") == 0)
    put(out, "C:\\Program Files\\Common Files");
  else
    put(out, "C:\\Program Files");
  return VALUE_READ;
}
// A folder number without a case of its own gives the profile folder itself.
bool shell_folder(void*, int csidl, char* out) {
  const char* profile = "C:\\Documents and Settings\\Administrator";
  std::string v = profile;
  switch (csidl) {
    case SHELL_FOLDER_PERSONAL:
      v += "\\My Documents";
      break;
    case SHELL_FOLDER_DESKTOP_DIRECTORY:
      v += "\\Desktop";
      break;
    case SHELL_FOLDER_APPDATA:
      v += "\\Application Data";
      break;
    case SHELL_FOLDER_LOCAL_APPDATA:
      v += "\\Local Settings\\Application Data";
      break;
    default:
      break;
  }
  return put(out, v.c_str());
}
// Month and day both have two digits, so the date takes its full width.
LocalDate today(void*) { return {2030, 12, 31}; }

// Names are lower-cased before they are compared with this list, so its entries must be in lower
// case.
const char* const KNOWN[] = {"windows",
                             "system",
                             "commonfiles",
                             "program files",
                             "program files (x64)",
                             "program files (x86)",
                             "commonfiles (x86)",
                             "system (x86)",
                             "mydocuments",
                             "desktop",
                             "appdata",
                             "localappdata",
                             "userdir",
                             "installdir",
                             "sourcedir",
                             "date",
                             "year",
                             "month",
                             "day"};

}  // namespace

std::string typical_expansion(const std::string& text, const std::string& install_dir) {
  VariableLookups l{};
  l.windows_folder = windows_folder;
  l.system_folder = system_folder;
  l.version_value = version_value;
  l.shell_folder = shell_folder;
  l.today = today;
  l.destination_dir = install_dir.c_str();
  l.source_path = "D:\\setup.exe";
  l.is_nt = 1;
  std::vector<char> work(EXPANSION_LIMIT);
  uint32_t n = expand_path_text(nullptr, text.c_str(), 0, work.data(), (uint32_t)work.size(), l);
  return std::string(work.data(), n);
}

// The "#" signs are taken in pairs: in "#a#b#c#" the names are "a" and "c", and "b" is plain text
// between them. A last "#" without a partner ends the search.
std::vector<std::string> unknown_variables(const std::string& text) {
  std::vector<std::string> out;
  size_t p = 0;
  while (true) {
    size_t a = text.find('#', p);
    if (a == std::string::npos) break;
    size_t b = text.find('#', a + 1);
    if (b == std::string::npos) break;
    std::string name = text.substr(a + 1, b - a - 1);
    std::string lower;
    for (char c : name) lower += (char)std::tolower((unsigned char)c);
    bool known = false;
    for (const char* k : KNOWN) known = known || lower == k;
    if (!known) out.push_back("#" + name + "#");
    p = b + 1;
  }
  return out;
}

std::string windows_name_problem(const std::string& name) {
  for (unsigned char c : name)
    if (c < 32 || std::strchr("<>:\"|?*/\\", c))
      return "holds a character Windows does not allow in names";
  if (!name.empty() && (name.back() == '.' || name.back() == ' '))
    return "ends with a dot or a space, which Windows drops";
  // The stem ends at the first dot: "lpt1.txt" gives "LPT1", a device, while "com10" has five
  // characters and passes.
  std::string stem = name.substr(0, name.find('.'));
  for (char& c : stem) c = (char)std::toupper((unsigned char)c);
  static const char* const devices[] = {"CON", "PRN", "AUX", "NUL"};
  bool device = false;
  for (const char* d : devices) device = device || stem == d;
  if (stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
      stem[3] >= '1' && stem[3] <= '9')
    device = true;
  if (device) return "is the name of a Windows device (" + stem + ")";
  return {};
}

}  // namespace orvex::build
