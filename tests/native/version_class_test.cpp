/*
 * Checks two pure functions with fixed inputs, so no particular Windows is needed to run them. One
 * sorts a platform and version into an os_kind and three flags, the other folds the bytes of a
 * path into a 32-bit key.
 */
#include <gtest/gtest.h>

#include "app/version_class.h"

using namespace orvex;

TEST(ClassifyWindowsVersion, Table) {
  struct Case {
    uint32_t platform, major, minor;
    uint32_t os_kind;
    int is_nt, is_nt4, is_nt6;
  } cases[] = {
      {PLATFORM_WIN32_WINDOWS, 4, 0, OS_WIN95, 0, 0, 0},
      {PLATFORM_WIN32_WINDOWS, 4, 10, OS_WIN98, 0, 0, 0},
      {PLATFORM_WIN32_WINDOWS, 4, 89, OS_WIN98, 0, 0, 0},
      {PLATFORM_WIN32_WINDOWS, 4, 90, OS_WINME, 0, 0, 0},
      {PLATFORM_WIN32_WINDOWS, 5, 0, OS_WINME, 0, 0, 0},
      {PLATFORM_WIN32_NT, 3, 51, OS_NT4, 1, 0, 0},
      {PLATFORM_WIN32_NT, 4, 0, OS_NT4, 1, 1, 0},
      {PLATFORM_WIN32_NT, 5, 0, OS_WIN2000, 1, 0, 0},
      {PLATFORM_WIN32_NT, 5, 1, OS_WINXP, 1, 0, 0},
      {PLATFORM_WIN32_NT, 5, 2, OS_WINXP, 1, 0, 0},
      {PLATFORM_WIN32_NT, 6, 1, OS_VISTA, 1, 0, 1},
      {PLATFORM_WIN32_NT, 10, 0, OS_VISTA, 1, 0, 1},
      {0, 3, 10, OS_WIN95, 0, 0, 0},  // Win32s and anything unknown
  };
  // The flags are narrower than os_kind: 3.51 shares OS_NT4 with 4.0 but has is_nt4 at 0.
  for (const Case& c : cases) {
    VersionClass v = classify_windows_version(c.platform, c.major, c.minor);
    EXPECT_EQ(v.os_kind, c.os_kind) << c.platform << " " << c.major << "." << c.minor;
    EXPECT_EQ(v.is_nt, c.is_nt);
    EXPECT_EQ(v.is_nt4, c.is_nt4);
    EXPECT_EQ(v.is_nt6, c.is_nt6);
  }
}

TEST(InstanceKey, RollingOverPathBytes) {
  EXPECT_EQ(compute_instance_key(""), 0u);
  EXPECT_EQ(compute_instance_key("A"), 0x41u);
  EXPECT_EQ(compute_instance_key("AB"), 0x41u * 2 + 0x42u);
  // The top bit rotates into bit 0: 0x80000000 -> 0x00000001, then + byte.
  std::string path(40, '\xFF');
  uint32_t expected = 0;
  // Unsigned bytes matter, as a signed 0xFF would add -1. The top bit is first set after 24 such
  // bytes, so 40 exercise the rotation.
  for (unsigned char c : path) expected = ((expected << 1) | (expected >> 31)) + c;
  EXPECT_EQ(compute_instance_key(path.c_str()), expected);
  EXPECT_EQ(compute_instance_key("C:\\setup.exe"), 0x00049479u);
}
