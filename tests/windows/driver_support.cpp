/*
 * Builds a quoted command line for the UI driver, runs it and hands back its exit code and its
 * output, both whole and split into lines.
 */
#include "driver_support.h"

#include "test_support.h"

std::string driver() { return build_path(ORVEX_BIN_DIR) + "\\orvex-uidriver.exe"; }

std::string quote_argument(const std::string& argument) {
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are escapes only before a quote: one backslash and a quote become three
    // backslashes and the quote.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  // Doubled so that a trailing backslash does not escape the closing quote.
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Drops the carriage return of a CRLF ending.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

DriverRun drive(const std::vector<std::string>& commands) {
  std::string command_line = quote_argument(driver());
  for (const std::string& c : commands) command_line += " " + quote_argument(c);
  DriverRun run;
  run.code = run_capture(command_line, &run.output, 90000);
  run.lines = split_lines(run.output);
  return run;
}
