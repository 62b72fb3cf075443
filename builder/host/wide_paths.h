// Windows: the builder's UTF-8 paths as the wide ones the system takes,
// and the system's messages as UTF-8.
#pragma once
#include <windows.h>

#include <string>

namespace orvex::build::host {

std::wstring wide(const std::string& utf8);
std::string narrow(const std::wstring& text);
// `path` for the file functions: as it is while it is short, else its
// full form with the \\?\ prefix that lifts the 260-character limit (a
// prefixed path is taken literally, so it is made full first).
std::wstring system_path(const std::string& path);
// A full path that Windows gave back, without a \\?\ prefix it has.
std::wstring without_prefix(const std::wstring& path);
// The system's text for an error code, without the closing period.
std::string system_message(DWORD code);

}  // namespace orvex::build::host
