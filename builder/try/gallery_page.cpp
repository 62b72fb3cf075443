/*
 * Turns a finished report into a single HTML page and puts it in place in one step. The whole page
 * is first built in memory, heading, verdict and then the pictures in the report's order, and
 * every text taken from the report passes through the escaping function on its way in. The file is
 * written under a temporary name and renamed at the end, so a failed write leaves an earlier page
 * as it was.
 */
#include "try/gallery_page.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace orvex::build {

// Works through the input once, so the & of an inserted entity is not escaped again: a<b gives
// a&lt;b. Quotes are replaced too because the result also goes into href, src and alt attributes.
// Bytes of UTF-8 letters pass unchanged.
std::string html_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

bool write_gallery_page(const TryReport& r, std::string* error) {
  std::string name = std::filesystem::path(r.setup).filename().string();
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>orvex-build try: " +
      html_escape(name) +
      "</title>\n<style>\n"
      "body { font-family: sans-serif; background: #eef0f3; color: #222; margin: 24px; }\n"
      "h1 { font-size: 20px; margin: 0 0 4px; }\n"
      ".path { color: #666; font-size: 13px; margin: 0 0 12px; }\n"
      ".passed { color: #1b6e2e; font-weight: bold; }\n"
      ".failed { color: #b3261e; font-weight: bold; }\n"
      "ul { margin-top: 4px; }\n"
      "figure { display: inline-block; vertical-align: top; margin: 0 16px 16px 0;\n"
      "         background: #fff; padding: 8px; border-radius: 4px;\n"
      "         box-shadow: 0 1px 3px rgba(0, 0, 0, 0.25); }\n"
      "figure img { max-width: 520px; max-height: 400px; }\n"
      "figcaption { font-size: 13px; margin-top: 6px; max-width: 520px; }\n"
      "</style>\n</head>\n<body>\n<h1>" +
      html_escape(name) + "</h1>\n<p class=\"path\">" + html_escape(r.setup) + "</p>\n";
  if (r.ok()) {
    html +=
        "<p class=\"passed\">Passed: installed, every shortcut's target ran, and the "
        "uninstaller left nothing behind.</p>\n";
  } else {
    html += "<p class=\"failed\">Failed:</p>\n<ul>\n";
    for (const std::string& reason : r.reasons) html += "<li>" + html_escape(reason) + "</li>\n";
    html += "</ul>\n";
  }
  // Raised before use, so the first caption starts with "1. ".
  int number = 0;
  for (const Shot& s : r.shots)
    html += "<figure><a href=\"" + html_escape(s.file) + "\"><img src=\"" + html_escape(s.file) +
            "\" alt=\"" + html_escape(s.caption) + "\"></a><figcaption>" +
            std::to_string(++number) + ". " + html_escape(s.caption) + "</figcaption></figure>\n";
  html += "</body>\n</html>\n";
  // The temporary file lies in the same folder, as rename() replaces a file in one step within a
  // single file system.
  std::string path = r.page, partial = path + ".orvex-partial";
  std::ofstream out(partial, std::ios::binary | std::ios::trunc);
  out << html;
  // Closed before the stream is tested: buffered data may reach the disk only now, and a full disk
  // would show up as a failure here.
  out.close();
  if (!out || std::rename(partial.c_str(), path.c_str()) != 0) {
    std::remove(partial.c_str());
    return *error = "cannot write " + path, false;
  }
  return true;
}

}  // namespace orvex::build
