/*
 * Converts UTF-8 to an ANSI code page through iconv. Each call opens its own Converter, whose
 * destructor closes it, so no state is shared between calls.
 */
#include <iconv.h>

#include <cerrno>
#include <vector>

#include "texts/code_page.h"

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
  // iconv_open reports failure as (iconv_t)-1, not null, and such a handle must not be closed.
  bool ok() const { return cd != (iconv_t)-1; }
};

// Runs iconv over the whole input; returns the offset of the first byte it
// could not convert, or npos.
size_t convert(Converter& c, const std::string& in, std::string* out) {
  out->clear();
  // The extra 16 bytes leave room to work with even for very short inputs.
  std::vector<char> buffer(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  while (src_left > 0) {
    char* dst = buffer.data();
    size_t dst_left = buffer.size();
    size_t rc = iconv(c.cd, &src, &src_left, &dst, &dst_left);
    out->append(buffer.data(), buffer.size() - dst_left);
    // E2BIG only means the buffer is full: its bytes are already appended, so the loop goes on
    // with it emptied. On other errors iconv leaves `src` at the sequence it could not convert.
    if (rc == (size_t)-1 && errno != E2BIG) return (size_t)(src - in.data());
  }
  return std::string::npos;
}

}  // namespace

bool host_code_page_supported(int code_page) {
  Converter c(charset(code_page), "UTF-8");
  return c.ok();
}

bool host_to_code_page(const std::string& utf8, int code_page, std::string* out, size_t* bad) {
  Converter c(charset(code_page), "UTF-8");
  if (!c.ok()) return false;
  *bad = convert(c, utf8, out);
  return true;
}

}  // namespace orvex::build
