// The built-in wording of each language: the wizard's groups 0 to 8 (the
// general group with the language dialog's two texts at its end), the
// uninstaller's texts and a 64-bit product's message on 32-bit Windows, in
// UTF-8. {product} and {title} stand for the product name and title.
#pragma once
#include <string>
#include <vector>

namespace orvex::build {

struct Wording {
  std::vector<std::vector<std::string>> wizard;
  std::vector<std::string> uninstaller;
  std::string needs_64bit;  // a 64-bit product's message on 32-bit Windows
};

Wording english_wording();
Wording french_wording();
Wording german_wording();
Wording spanish_wording();
Wording italian_wording();
Wording dutch_wording();
Wording brazilian_portuguese_wording();
Wording polish_wording();
Wording czech_wording();
Wording russian_wording();
Wording turkish_wording();
Wording swedish_wording();
Wording japanese_wording();
Wording simplified_chinese_wording();
Wording korean_wording();
Wording greek_wording();

}  // namespace orvex::build
