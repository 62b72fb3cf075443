// The details a project gives its entry in the list of installed programs:
// written beside the name with their types, and removed with the entry by
// the quiet uninstall command the entry itself names; the key has the
// product code's name, not the product's.
#include <windows.h>
#include <gtest/gtest.h>

#include "base/result_codes.h"
#include "install_support.h"
#include "json_reader.h"
#include "orvex/uninstall_format.h"
#include "registry_support.h"
#include "test_support.h"

namespace {

const std::string ENTRY =
    std::string(orvex::UNINSTALL_KEY) + "{6F1C2A4E-0B7D-4E55-9A3B-2C1D7E8F9A10}";

std::string as_command(const std::string& path) {
  return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

DWORD dword_value(const std::string& name) {
  std::string data;
  DWORD type = 0;
  if (!read_value(HKEY_CURRENT_USER, ENTRY, name, &data, &type) || type != REG_DWORD ||
      data.size() != 4)
    return 0xFFFFFFFFu;
  DWORD value;
  memcpy(&value, data.data(), 4);
  return value;
}

DWORD text_type(const std::string& name) {
  std::string data;
  DWORD type = 0;
  return read_value(HKEY_CURRENT_USER, ENTRY, name, &data, &type) ? type : REG_NONE;
}

}  // namespace

TEST(ProgramsEntry, DetailsAreWrittenAndGoWithTheQuietUninstall) {
  delete_key_tree(HKEY_CURRENT_USER, ENTRY);
  TestFolder out("entry details");
  // The folder as the directory page leaves it once accepted: with its
  // trailing backslash (doubled before the closing quote of the argument).
  JsonValue r = probe_install(build_path(ORVEX_BIN_DIR "/entry-details/setup.exe"),
                              "--dir \"" + out.path() + "\\\\\"");
  ASSERT_EQ(r["result_code"].number, RESULT_OK);

  std::string uninstaller = out / "Uninstall.exe";
  SYSTEMTIME now;
  GetLocalTime(&now);
  char date[16];
  wsprintfA(date, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
  struct Expected {
    const char* name;
    std::string value;
  };
  for (const Expected& t :
       std::vector<Expected>{{"DisplayName", "Orvex Entry Test"},
                             {"UninstallString", as_command(uninstaller)},
                             {"QuietUninstallString", as_command(uninstaller) + " /Q"},
                             {"DisplayVersion", "2.5.1"},
                             {"Publisher", "Orvex Samples Ltd."},
                             {"DisplayIcon", out / "bin\\demo.exe"},
                             {"InstallLocation", out.path()},
                             {"URLInfoAbout", "https://orvex.example/entry"},
                             {"HelpLink", "https://orvex.example/entry/help"},
                             {"InstallDate", date}}) {
    EXPECT_EQ(read_text(HKEY_CURRENT_USER, ENTRY, t.name), t.value) << t.name;
    EXPECT_EQ(text_type(t.name), (DWORD)REG_SZ) << t.name;
  }
  EXPECT_EQ(dword_value("NoModify"), 1u);
  EXPECT_EQ(dword_value("NoRepair"), 1u);
  // The installed items: the program and the uninstaller's image.
  uint64_t bytes =
      read_bytes(out / "bin\\demo.exe").size() + read_bytes(built("orvex-uninstall.exe")).size();
  EXPECT_EQ(dword_value("EstimatedSize"), (DWORD)((bytes + 1023) / 1024));

  // Wine's own list of installed programs reads the entry: its key and
  // name (this Wine prints no more of it).
  std::string listed;
  EXPECT_EQ(run_capture("uninstaller --list", &listed), 0);
  EXPECT_NE(listed.find(ENTRY.substr(ENTRY.rfind('\\') + 1) + "|||Orvex Entry Test"),
            std::string::npos)
      << listed;

  {
    PendingRenamesGuard restart_requests;
    EXPECT_EQ(run_program(read_text(HKEY_CURRENT_USER, ENTRY, "QuietUninstallString")), 0);
    wait_for_uninstaller_copies();
  }
  EXPECT_FALSE(
      key_exists(HKEY_CURRENT_USER, std::string(orvex::UNINSTALL_KEY) + "Orvex Entry Test"));
  EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, ENTRY));
  EXPECT_FALSE(exists(out / "bin\\demo.exe"));
}
