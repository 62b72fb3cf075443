#include "project/diagnostics.h"

#include <algorithm>

namespace orvex::build {

std::string Diagnostics::format(const Where& where, const std::string& message) const {
  std::string s = file_.empty() ? std::string("orvex-build") : file_;
  if (where.line > 0) {
    s += ":" + std::to_string(where.line);
    if (where.column > 0) s += ":" + std::to_string(where.column);
  }
  s += ": ";
  if (!where.key.empty()) s += where.key + ": ";
  return s + message;
}

// A check that runs once per language finds the same mistake in each: it
// is reported once.
void Diagnostics::error(const Where& where, const std::string& message) {
  std::string m = format(where, message);
  if (std::find(errors_.begin(), errors_.end(), m) == errors_.end()) errors_.push_back(m);
}

void Diagnostics::warning(const Where& where, const std::string& message) {
  std::string m = format(where, message);
  if (std::find(warnings_.begin(), warnings_.end(), m) == warnings_.end()) warnings_.push_back(m);
}

}  // namespace orvex::build
