#include "project/diagnostics.h"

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

void Diagnostics::error(const Where& where, const std::string& message) {
  errors_.push_back(format(where, message));
}

void Diagnostics::warning(const Where& where, const std::string& message) {
  warnings_.push_back(format(where, message));
}

}  // namespace orvex::build
