/*
 * Checks that replace_at_restart records moves and deletions for the next restart in the way each
 * Windows family needs. On NT the test reads the entries back from the list of pending renames; on
 * 9x it reads the [Rename] section of WININIT.INI. The NT and refusal tests call the function in
 * this process and depend on run_state, while the 9x writing test runs a probe as a child process.
 * Both records belong to the whole machine, so each test declares its guard first, and it is
 * destroyed last.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/run_state.h"
#include "base/restart_replace.h"
#include "install_support.h"
#include "test_support.h"

namespace {

// The file must exist: for a missing one the call fails and the initialised buffer gives an empty
// string.
std::string short_name(const std::string& path) {
  char b[MAX_PATH] = "";
  GetShortPathNameA(path.c_str(), b, sizeof b);
  return b;
}

std::string wininit_path() {
  char b[MAX_PATH];
  GetWindowsDirectoryA(b, sizeof b);
  return std::string(b) + "\\WININIT.INI";
}

// The lines of the file's [Rename] section.
std::vector<std::string> rename_lines(const std::string& text) {
  // Repeated keys are kept in file order, which matters because each deletion has the same key,
  // NUL. "[Rename]\r\nNUL=A\r\nNUL=B\r\n[x]\r\nC=D" gives "NUL=A" and "NUL=B".
  std::vector<std::string> lines;
  bool inside = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[')
      inside = line == "[Rename]";
    else if (inside && !line.empty())
      lines.push_back(line);
    // Without this break, npos + 1 would wrap to 0 and the scan would start over.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Keeps WININIT.INI as it was before the test.
struct WininitGuard {
  std::string saved = read_bytes(wininit_path());
  ~WininitGuard() {
    // A call with only nulls flushes the system's cached profile data, so it comes before the file
    // is put back.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, wininit_path().c_str());
    if (saved == "<missing>")
      DeleteFileA(wininit_path().c_str());
    else
      write_bytes(wininit_path(), saved);
  }
};

}  // namespace

TEST(RestartReplace, NtRecordsDelayedMoves) {
  PendingRenamesGuard guard;
  fresh_run_state();
  ASSERT_EQ(run_state.is_nt, 1);
  TestFolder folder("restart-nt");
  std::string source = folder / "new.$$A", target = folder / "locked.dll",
              doomed = folder / "_inst1.exe";
  ASSERT_TRUE(write_bytes(source, "new") && write_bytes(target, "old") && write_bytes(doomed, "x"));
  SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);

  EXPECT_TRUE(replace_at_restart(target.c_str(), source.c_str()));
  EXPECT_FALSE(is_read_only(target)) << "the replacement must be able to overwrite it";
  EXPECT_TRUE(replace_at_restart(nullptr, doomed.c_str()));

  std::vector<PendingRename> pending = pending_renames();
  auto find = [&](const std::string& s) {
    return std::find_if(pending.begin(), pending.end(),
                        [&](const PendingRename& p) { return p.source == nt_path(s); });
  };
  auto move = find(source);
  // Stops here when nothing was found, since the end iterator must not be dereferenced below.
  ASSERT_NE(move, pending.end());
  EXPECT_EQ(move->target, nt_path(target));
  EXPECT_TRUE(move->replace_existing);
  auto deletion = find(doomed);
  ASSERT_NE(deletion, pending.end());
  EXPECT_EQ(deletion->target, "") << "a deletion has no target";
  EXPECT_FALSE(deletion->replace_existing);
  release_run_state();
}

TEST(RestartReplace, Windows9xWritesTheRenameSection) {
  WininitGuard guard;
  TestFolder folder("restart-9x");
  // A copy of the probe that Wine reports to be running on Windows 98.
  char exe[64];
  snprintf(exe, sizeof exe, "orvex-probe-98-%lu.exe", GetCurrentProcessId());
  std::string probe = folder / exe;
  ASSERT_TRUE(copy_file(probe_path(), probe));
  set_reported_version(exe, "win98");
  // Long names with spaces differ from their short forms, so writing the long path would fail the
  // checks below.
  std::string first = folder / "temporary copy one.exe", second = folder / "temporary copy two.exe",
              source = folder / "replacement.$$A", target = folder / "in use library.dll";
  for (const std::string& f : {first, second, source, target}) ASSERT_TRUE(write_bytes(f, "x"));

  std::string out;
  int code = run_capture("\"" + probe + "\" at-restart \"" + first + "\" \"" + second + "\" \"" +
                             source + ">" + target + "\"",
                         &out);
  // Reset before the first assertion on the result, so that a failure does not leave the setting
  // behind.
  set_reported_version(exe, "");
  ASSERT_EQ(code, 0) << out;
  JsonValue report;
  ASSERT_TRUE(parse_json(out, &report)) << out;
  EXPECT_EQ(report["is_nt"].number, 0);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(report["results"].at(i).number, 1) << i;

  std::vector<std::string> lines = rename_lines(read_bytes(wininit_path()));
  auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("NUL=" + short_name(first))) << "one NUL line per deletion";
  EXPECT_TRUE(has("NUL=" + short_name(second)));
  // The target stands on the left, the reverse of the probe's source>target argument.
  EXPECT_TRUE(has(short_name(target) + "=" + short_name(source)));
  for (const std::string& line : lines) EXPECT_NE(line.rfind("xyz=", 0), 0u) << line;
}

TEST(RestartReplace, Windows9xRefusesWithoutAShortName) {
  WininitGuard guard;
  fresh_run_state();
  // Set after fresh_run_state, which sets is_nt itself.
  run_state.is_nt = 0;  // the 9x branch: short names are needed
  TestFolder folder("restart-9x-absent");
  EXPECT_FALSE(replace_at_restart(nullptr, (folder / "never created.exe").c_str()));
  EXPECT_EQ(read_bytes(wininit_path()), guard.saved) << "nothing was written";
  release_run_state();
}
