// Conversions between the forms text takes on the way between Wine and the
// report: UTF-16LE (registry exports), the ANSI code page of the programs
// (the UI driver's lines, shortcut paths) and UTF-8 (the report).
#pragma once
#include <string>

namespace orvex::build {

// UTF-16LE bytes (without a byte order mark) as UTF-8; an unpaired
// surrogate becomes U+FFFD.
std::string utf16le_to_utf8(const std::string& bytes);

// Windows-1252, the code page Wine gives its programs under a Latin locale,
// as UTF-8 (bytes it leaves undefined keep their Latin-1 meaning).
std::string ansi_to_utf8(const std::string& text);

// UTF-8 as Windows-1252; false when a character has no place in it.
bool utf8_to_ansi(const std::string& text, std::string* out);

// A text of the UI driver's output lines with its escapes (\\, \n, \r, \t,
// \xNN, and \" inside quotes) resolved.
std::string driver_unescape(const std::string& text);

}  // namespace orvex::build
