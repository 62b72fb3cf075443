// Texts are written in UTF-8 in project files and stored in the ANSI code
// page of their language in the package.
#pragma once
#include <string>

namespace orvex::build {

// Whether the code page can be used on this machine.
bool code_page_supported(int code_page);
// Converts; false with the offending character in `error` when a character
// has no place in the code page or the input is not UTF-8.
bool to_code_page(const std::string& utf8, int code_page, std::string* out, std::string* error);

// Line breaks as the Windows controls want them.
std::string crlf(const std::string& text);

}  // namespace orvex::build
