#include <windows.h>

#include "texts/code_page.h"

namespace orvex::build {

namespace {

// The bytes of one UTF-8 sequence starting with `lead`.
size_t sequence_length(unsigned char lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Converts exactly, without the "best fit" stand-ins Windows would use for
// a character the code page lacks; false when one is missing or the text
// is not UTF-8.
bool convert_exactly(const char* utf8, size_t n, int code_page, std::string* out) {
  out->clear();
  if (n == 0) return true;
  int wn = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, (int)n, nullptr, 0);
  if (wn <= 0) return false;
  std::wstring w((size_t)wn, L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, (int)n, w.data(), wn);
  BOOL used_default = FALSE;
  int bn = WideCharToMultiByte((UINT)code_page, WC_NO_BEST_FIT_CHARS, w.data(), wn, nullptr, 0,
                               nullptr, &used_default);
  if (bn <= 0 || used_default) return false;
  out->resize((size_t)bn);
  WideCharToMultiByte((UINT)code_page, WC_NO_BEST_FIT_CHARS, w.data(), wn, out->data(), bn, nullptr,
                      &used_default);
  return !used_default;
}

}  // namespace

bool host_code_page_supported(int code_page) {
  return code_page > 0 && code_page != CP_UTF7 && code_page != CP_UTF8 &&
         IsValidCodePage((UINT)code_page);
}

bool host_to_code_page(const std::string& utf8, int code_page, std::string* out, size_t* bad) {
  if (!host_code_page_supported(code_page)) return false;
  *bad = std::string::npos;
  if (convert_exactly(utf8.data(), utf8.size(), code_page, out)) return true;
  // One character at a time, to name the first that does not convert.
  std::string piece;
  out->clear();
  for (size_t at = 0; at < utf8.size();) {
    size_t len = sequence_length((unsigned char)utf8[at]);
    if (at + len > utf8.size() || !convert_exactly(utf8.data() + at, len, code_page, &piece)) {
      *bad = at;
      return true;
    }
    *out += piece;
    at += len;
  }
  return true;
}

}  // namespace orvex::build
