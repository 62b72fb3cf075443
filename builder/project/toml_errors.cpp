#include "project/toml_errors.h"

namespace orvex::build {

namespace {

std::string line_of(const std::string& text, int line) {
  size_t start = 0;
  for (int n = 1; n < line && start != std::string::npos; ++n) {
    start = text.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos || start > text.size()) return {};
  size_t end = text.find('\n', start);
  std::string s = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (!s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

std::string toml_error_message(const std::string& text, int line, int column,
                               const std::string& description) {
  std::string here = line_of(text, line);
  bool at_line_end = column < 1 || (size_t)column > here.size();
  bool in_text = contains(description, "string");
  // A text that runs into the end of its line lost its closing quote: the
  // parser only sees the line break as a character a text may not hold.
  if (in_text && at_line_end && contains(description, "control characters")) {
    char quote = contains(description, "literal") ? '\'' : '"';
    return std::string("a text in quotes is not closed on this line: add the closing ") + quote +
           " (or use ''' or \"\"\" quotes for a text of several lines)";
  }
  if (in_text && contains(description, "escape sequence"))
    return description +
           " (a backslash starts an escape in \"...\": write \\\\ for each backslash of a path, "
           "or put the path in single quotes, 'C:\\Program Files')";
  return description;
}

}  // namespace orvex::build
