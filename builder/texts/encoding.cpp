#include "texts/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace orvex::build {

namespace {

std::string charset(int code_page) { return "CP" + std::to_string(code_page); }

struct Converter {
  iconv_t cd;
  Converter(const std::string& to, const std::string& from)
      : cd(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (ok()) iconv_close(cd);
  }
  bool ok() const { return cd != (iconv_t)-1; }
};

// Runs iconv over the whole input; returns the offset of the first byte it
// could not convert, or npos.
size_t convert(Converter& c, const std::string& in, std::string* out) {
  out->clear();
  std::vector<char> buffer(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  while (src_left > 0) {
    char* dst = buffer.data();
    size_t dst_left = buffer.size();
    size_t rc = iconv(c.cd, &src, &src_left, &dst, &dst_left);
    out->append(buffer.data(), buffer.size() - dst_left);
    if (rc == (size_t)-1 && errno != E2BIG) return (size_t)(src - in.data());
  }
  return std::string::npos;
}

}  // namespace

bool code_page_supported(int code_page) {
  Converter c(charset(code_page), "UTF-8");
  return c.ok();
}

bool to_code_page(const std::string& utf8, int code_page, std::string* out, std::string* error) {
  bool ascii = true;
  for (unsigned char ch : utf8) ascii = ascii && ch < 0x80;
  if (ascii) {
    *out = utf8;
    return true;
  }
  Converter c(charset(code_page), "UTF-8");
  if (!c.ok()) {
    if (error) *error = "code page " + std::to_string(code_page) + " is not supported";
    return false;
  }
  size_t bad = convert(c, utf8, out);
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
