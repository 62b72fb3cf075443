/*
 * Fills in the names before the zero-character check and the code page conversion, so that both
 * cover product and title too; the first step to fail reports the reason.
 */
#include "assemble/text_encoder.h"

#include "texts/encoding.h"
#include "texts/messages.h"

namespace orvex::build {

std::string Encoder::operator()(const std::string& utf8, const Where& where) const {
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

}  // namespace orvex::build
