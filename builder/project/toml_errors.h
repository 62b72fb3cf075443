// The message for a TOML syntax error: the parser's description with the
// likely cause where the text shows one (a text whose closing quote is
// missing, a backslash of a Windows path taken as an escape).
#pragma once
#include <string>

namespace orvex::build {

// `line` and `column` (from 1) are where the parser stopped in `text`.
std::string toml_error_message(const std::string& text, int line, int column,
                               const std::string& description);

}  // namespace orvex::build
