// A text of the project in its language's code page, with {product} and
// {title} filled in; errors name the key the text came from.
#pragma once
#include <string>

#include "project/diagnostics.h"

namespace orvex::build {

struct Encoder {
  Diagnostics& diag;
  int code_page;
  std::string product, title;

  // The encoded text; empty (with an error) when it cannot be encoded.
  std::string operator()(const std::string& utf8, const Where& where) const;
};

}  // namespace orvex::build
