/*
 * Prepares texts for the package: to_code_page() converts them through the host's conversion and
 * words the error, and crlf() unifies line breaks. The two are independent of each other.
 */
#include "texts/encoding.h"

#include "texts/code_page.h"

namespace orvex::build {

bool code_page_supported(int code_page) { return host_code_page_supported(code_page); }

bool to_code_page(const std::string& utf8, int code_page, std::string* out, std::string* error) {
  // Pure ASCII is copied without asking the host, so it succeeds even for a code page the host
  // does not support.
  bool ascii = true;
  for (unsigned char ch : utf8) ascii = ascii && ch < 0x80;
  if (ascii) {
    *out = utf8;
    return true;
  }
  size_t bad = std::string::npos;
  if (!host_to_code_page(utf8, code_page, out, &bad)) {
    if (error) *error = "code page " + std::to_string(code_page) + " is not supported";
    return false;
  }
  if (bad == std::string::npos) return true;
  if (error) {
    // Show the character (up to four bytes of UTF-8) that did not convert.
    size_t len = 1;
    unsigned char lead = (unsigned char)utf8[bad];
    if (lead >= 0xF0)
      len = 4;
    else if (lead >= 0xE0)
      len = 3;
    else if (lead >= 0xC0)
      len = 2;
    *error = "the character \"" + utf8.substr(bad, len) + "\" cannot be written in code page " +
             std::to_string(code_page) + " (or the text is not UTF-8)";
  }
  return false;
}

std::string crlf(const std::string& text) {
  std::string r;
  r.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      r += "\r\n";
      // Skips the "\n" of an existing pair so that it is not doubled: "a\r\nb" stays as it is,
      // while a lone "\r" or "\n" becomes "\r\n".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      r += "\r\n";
    } else {
      r += c;
    }
  }
  return r;
}

}  // namespace orvex::build
