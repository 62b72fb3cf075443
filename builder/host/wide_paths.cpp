/*
 * Converts between UTF-8 and UTF-16 and gives long paths the form the wide file functions accept.
 * Both conversions ask Windows for the length first and then fill a string of that size.
 * system_path adds the prefix that without_prefix takes off again.
 */
#include "host/wide_paths.h"

#include <vector>

namespace orvex::build::host {

namespace {

// Folders take 12 characters fewer than files (room for an 8.3 name).
constexpr size_t SHORT_PATH_LIMIT = MAX_PATH - 12;

bool starts_with(const std::wstring& s, const wchar_t* prefix) {
  return s.compare(0, wcslen(prefix), prefix) == 0;
}

// The first call returns the length with the closing zero, the second without it, so got < n means
// the path fitted. On failure the path comes back unchanged.
std::wstring full_path(const std::wstring& path) {
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::vector<wchar_t> buffer(n);
  DWORD got = GetFullPathNameW(path.c_str(), n, buffer.data(), nullptr);
  return got == 0 || got >= n ? path : std::wstring(buffer.data(), got);
}

}  // namespace

std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), nullptr, 0);
  std::wstring out((size_t)n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), out.data(), n);
  return out;
}

std::string narrow(const std::wstring& text) {
  if (text.empty()) return {};
  int n =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0, nullptr, nullptr);
  std::string out((size_t)n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring system_path(const std::string& path) {
  std::wstring w = wide(path);
  if (starts_with(w, L"\\\\?\\") || starts_with(w, L"\\\\.\\")) return w;
  // The limit is 260 - 12 = 248. A relative path of 100 characters passes this test, but below a
  // current folder of 200 it becomes 301 and needs the prefix.
  if (w.size() < SHORT_PATH_LIMIT) {
    // A relative path may still grow past the limit with the current folder.
    bool relative = !(w.size() > 2 && w[1] == L':' && (w[2] == L'\\' || w[2] == L'/')) &&
                    !starts_with(w, L"\\\\") && !starts_with(w, L"//");
    if (!relative) return w;
  }
  std::wstring full = full_path(w);
  if (full.size() < SHORT_PATH_LIMIT) return w;
  // A share \\server\share becomes \\?\UNC\server\share: its two leading backslashes give way to
  // the prefix.
  if (starts_with(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::wstring without_prefix(const std::wstring& path) {
  if (starts_with(path, L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
  if (starts_with(path, L"\\\\?\\")) return path.substr(4);
  return path;
}

std::string system_message(DWORD code) {
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, (LPWSTR)&text, 0, nullptr);
  std::wstring message = n && text ? std::wstring(text, n) : std::wstring();
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                              message.back() == L' ' || message.back() == L'.'))
    message.pop_back();
  // Without a system text, code 5 gives "error 5".
  return message.empty() ? "error " + std::to_string(code) : narrow(message);
}

}  // namespace orvex::build::host
