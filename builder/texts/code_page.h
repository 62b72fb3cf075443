// The host's own conversion from UTF-8 to an ANSI code page (iconv on
// POSIX systems, the system's tables on Windows), under texts/encoding.
#pragma once
#include <cstddef>
#include <string>

namespace orvex::build {

bool host_code_page_supported(int code_page);
// Converts; false when the code page is not supported. `bad` receives the
// offset of the first byte that did not convert, or npos.
bool host_to_code_page(const std::string& utf8, int code_page, std::string* out, size_t* bad);

}  // namespace orvex::build
