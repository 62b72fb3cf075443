// The manifests the engine and the uninstaller carry, read back from the
// built programs: what Windows learns from them.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

// The program's RT_MANIFEST resource 1; empty when there is none.
std::string manifest_of(const std::string& program) {
  // Mapped as a data file, the program gets no imports resolved and none of its code run, which is
  // enough for reading resources.
  HMODULE image = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!image) return "";
  std::string text;
  HRSRC found = FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  HGLOBAL loaded = found ? LoadResource(image, found) : nullptr;
  // Nothing promises a closing zero in a resource, so its length comes from SizeofResource. The
  // text is copied before FreeLibrary, which ends the life of the pointer from LockResource.
  if (loaded) text.assign((const char*)LockResource(loaded), SizeofResource(image, found));
  FreeLibrary(image);
  return text;
}

}  // namespace

// The manifest is searched as plain text and not parsed, so spacing, quotes and the order of
// attributes must agree with the strings below to the letter. A program without a manifest ends
// the whole test, as ASSERT_FALSE leaves the test body.
TEST(ProgramManifest, TheSystemsTheDpiAndTheRightsOfBothPrograms) {
  for (const std::string& program : {built("orvex-stub.exe"), built("orvex-uninstall.exe")}) {
    std::string m = manifest_of(program);
    ASSERT_FALSE(m.empty()) << program;
    EXPECT_EQ(m.find('@'), std::string::npos) << "a name left unfilled: " << m;
    for (const char* part :
         {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
          "<requestedExecutionLevel level=\"requireAdministrator\" uiAccess=\"false\"/>",
          "<supportedOS Id=\"{e2011457-1546-43c5-a5fe-008deee3d3f0}\"/>",  // Vista
          "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>",  // 7
          "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>",  // 8
          "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>",  // 8.1
          "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",  // 10 and 11
          "WindowsSettings\">true</dpiAware>", "WindowsSettings\">system</dpiAwareness>"})
      EXPECT_NE(m.find(part), std::string::npos) << part << " in " << program;
  }
}
