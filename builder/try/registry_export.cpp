/*
 * Turns the bytes of a registry export into a map from keys to values and decodes the data of
 * single values on demand. Reading converts the bytes to UTF-8, joins continued lines and splits
 * each line, but leaves the data spelled as in the export. Unquoting, hex decoding and the
 * splitting of UTF-16 strings happen later, when readable_data, text_data or multi_strings is
 * asked. pending_renames uses that same path to list the file moves and deletions that wait for a
 * restart.
 */
#include "try/registry_export.h"

#include <cstring>

#include "try/text_forms.h"

namespace orvex::build {

namespace {

const char* const SESSION_MANAGER =
    "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Session Manager";

// Registry names ignore case, so an export may spell the key or value looked for in another case.
bool same_nocase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The export's lines, a value continued over several lines ("\" at the
// end) joined into one.
std::vector<std::string> logical_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  size_t start = 0;
  // With <= a text that ends in a newline gives one more empty line, which the reader skips.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A continuation line loses its indentation, so `hex:01,\` followed by `  02` joins to
    // `hex:01,02`.
    if (!current.empty()) {
      size_t first = line.find_first_not_of(" \t");
      line = first == std::string::npos ? std::string() : line.substr(first);
    }
    current += line;
    // Only hex data is continued; a string ends in its quote.
    bool continued = !current.empty() && current.back() == '\\' && current[0] != '[' &&
                     current.find("=hex") != std::string::npos;
    // The backslash goes and `current` stays open for the next line; if the text ends here, the
    // check after the loop still returns it.
    if (continued) {
      current.pop_back();
    } else {
      lines.push_back(current);
      current.clear();
    }
    start = end + 1;
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

// Splits `"name"=data` or `@=data`; false when the line is neither.
bool split_value(const std::string& line, std::string* name, std::string* data) {
  size_t eq;
  // The caller has checked that the line starts with `@` or a quote, so the other branch can begin
  // behind the quote, at index 1.
  if (line[0] == '@') {
    name->clear();
    eq = 1;
  } else {
    std::string n;
    size_t i = 1;
    for (; i < line.size() && line[i] != '"'; ++i) {
      // The character after a backslash is taken as it is, so `\"` does not end the name:
      // `"a\"b"=` gives a"b.
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      n += line[i];
    }
    if (i >= line.size()) return false;
    *name = n;
    eq = i + 1;
  }
  // `name` may already be filled when this fails; the caller then uses neither output.
  if (eq >= line.size() || line[eq] != '=') return false;
  *data = line.substr(eq + 1);
  return true;
}

std::vector<uint8_t> hex_bytes(const std::string& data) {
  std::vector<uint8_t> bytes;
  size_t colon = data.find(':');
  if (colon == std::string::npos) return bytes;
  unsigned value = 0;
  int digits = 0;
  for (size_t i = colon + 1; i <= data.size(); ++i) {
    // A comma is assumed behind the end, so the last byte is stored by the same branch as the
    // others.
    char c = i < data.size() ? data[i] : ',';
    if (c == ',') {
      if (digits) bytes.push_back((uint8_t)value);
      value = 0;
      digits = 0;
    } else if (isxdigit((unsigned char)c)) {
      // Setting bit 0x20 folds A-F to a-f; "fF" gives 15, then 15 << 4 | 15 = 255.
      value = value << 4 | (unsigned)(isdigit((unsigned char)c) ? c - '0' : (c | 0x20) - 'a' + 10);
      ++digits;
    }
  }
  return bytes;
}

std::string unquote(const std::string& data) {
  std::string out;
  for (size_t i = 1; i + 1 < data.size(); ++i) {
    // The bound keeps a backslash just before the closing quote from taking that quote as its
    // escaped character.
    if (data[i] == '\\' && i + 2 < data.size()) {
      char e = data[++i];
      out += e == 'n' ? '\n' : e == 'r' ? '\r' : e == '0' ? '\0' : e;
    } else {
      out += data[i];
    }
  }
  return out;
}

// Splits at each pair of zero bytes, so the terminator of a list comes out as an empty string: 41
// 00 00 00 00 00 gives "A" and "". A last string without a terminator is kept, a single odd byte
// at the end is ignored.
std::vector<std::string> utf16_strings(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> strings;
  std::string current;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    if (bytes[i] == 0 && bytes[i + 1] == 0) {
      strings.push_back(utf16le_to_utf8(current));
      current.clear();
    } else {
      current += (char)bytes[i];
      current += (char)bytes[i + 1];
    }
  }
  if (!current.empty()) strings.push_back(utf16le_to_utf8(current));
  return strings;
}

}  // namespace

bool read_registry_export(const std::string& bytes, RegistryTree* tree) {
  std::string text;
  // The byte order mark is cut off so that the header is found at position 0 below.
  if (bytes.size() >= 2 && (uint8_t)bytes[0] == 0xFF && (uint8_t)bytes[1] == 0xFE)
    text = utf16le_to_utf8(bytes.substr(2));
  else
    text = ansi_to_utf8(bytes);
  if (text.rfind("Windows Registry Editor Version 5.00", 0) != 0 && text.rfind("REGEDIT4", 0) != 0)
    return false;
  RegistryValues* key = nullptr;
  for (const std::string& line : logical_lines(text)) {
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[' && line.back() == ']') {
      // Looking the key up also creates it, so a key without values is in the tree too. The
      // pointer stays good while more keys are added, since a std::map does not move its elements.
      key = &(*tree)[line.substr(1, line.size() - 2)];
      continue;
    }
    std::string name, data;
    if (key && (line[0] == '"' || line[0] == '@') && split_value(line, &name, &data))
      (*key)[name] = data;
  }
  return true;
}

std::string short_key(const std::string& key) {
  static const struct {
    const char* full;
    const char* brief;
  } roots[] = {{"HKEY_LOCAL_MACHINE", "HKLM"},
               {"HKEY_CURRENT_USER", "HKCU"},
               {"HKEY_CLASSES_ROOT", "HKCR"},
               {"HKEY_USERS", "HKU"}};
  for (const auto& r : roots) {
    size_t n = strlen(r.full);
    // The root must end there or be followed by a backslash, so that a longer name with the same
    // beginning is left alone.
    if (key.compare(0, n, r.full) == 0 && (key.size() == n || key[n] == '\\'))
      return r.brief + key.substr(n);
  }
  return key;
}

std::string readable_data(const std::string& data) {
  if (!data.empty() && data[0] == '"') return "\"" + unquote(data) + "\"";
  if (data.rfind("dword:", 0) == 0)
    return "dword " + std::to_string(strtoul(data.c_str() + 6, nullptr, 16));
  std::vector<uint8_t> bytes = hex_bytes(data);
  if (data.rfind("hex(2):", 0) == 0) {
    std::vector<std::string> s = utf16_strings(bytes);
    return "expand \"" + (s.empty() ? std::string() : s[0]) + "\"";
  }
  if (data.rfind("hex(7):", 0) == 0) {
    std::string out = "multi";
    for (const std::string& s : utf16_strings(bytes))
      if (!s.empty()) out += " \"" + s + "\"";
    return out;
  }
  if (data.rfind("hex(b):", 0) == 0 && bytes.size() == 8) {
    uint64_t v = 0;
    // The bytes are little-endian, so the highest comes last: 0a 00 00 00 00 00 00 00 gives 10.
    for (int i = 7; i >= 0; --i) v = v << 8 | bytes[i];
    return "qword " + std::to_string(v);
  }
  // Tested after hex(2), hex(7) and hex(b), which start with "hex" too; a hex(b) value that is not
  // 8 bytes long also lands here.
  if (data.rfind("hex", 0) == 0) {
    std::string out = "hex";
    static const char* digits = "0123456789abcdef";
    for (size_t i = 0; i < bytes.size() && i < 32; ++i) {
      out += ' ';
      out += digits[bytes[i] >> 4];
      out += digits[bytes[i] & 15];
    }
    if (bytes.size() > 32) out += " ... (" + std::to_string(bytes.size()) + " bytes)";
    return out;
  }
  return data;
}

bool text_data(const std::string& data, std::string* text) {
  if (!data.empty() && data[0] == '"') {
    *text = unquote(data);
    return true;
  }
  if (data.rfind("hex(2):", 0) != 0) return false;
  std::vector<std::string> s = utf16_strings(hex_bytes(data));
  *text = s.empty() ? std::string() : s[0];
  return true;
}

std::vector<std::string> multi_strings(const std::string& data) {
  if (data.rfind("hex(7):", 0) != 0) return {};
  return utf16_strings(hex_bytes(data));
}

std::vector<PendingRename> pending_renames(const RegistryTree& tree) {
  std::vector<PendingRename> renames;
  for (const auto& [key, values] : tree) {
    if (!same_nocase(key, SESSION_MANAGER)) continue;
    for (const auto& [name, data] : values) {
      if (!same_nocase(name, "PendingFileRenameOperations")) continue;
      std::vector<std::string> s = multi_strings(data);
      // Pairs of source and destination; a list ends at its empty string.
      for (size_t i = 0; i + 1 < s.size() && !s[i].empty(); i += 2) {
        // An empty source ends the list, an empty destination does not: it stands for a deletion.
        PendingRename r;
        r.source = s[i].rfind("\\??\\", 0) == 0 ? s[i].substr(4) : s[i];
        std::string d = s[i + 1];
        if (!d.empty() && d[0] == '!') d.erase(0, 1);  // replace an existing file
        r.destination = d.rfind("\\??\\", 0) == 0 ? d.substr(4) : d;
        renames.push_back(r);
      }
    }
  }
  return renames;
}

}  // namespace orvex::build
