/*
 * Sorts Windows version numbers into a class with NT marks, names that class for the log, and
 * computes the path key that start_up compares. Versions newer than the last test fall into the
 * highest class of their platform.
 */
#include "app/version_class.h"

#include "base/byte_order.h"

using namespace orvex;

VersionClass classify_windows_version(uint32_t platform, uint32_t major, uint32_t minor) {
  VersionClass v = {OS_WIN95, 0, 0, 0};
  if (platform == PLATFORM_WIN32_WINDOWS) {
    // 4.0 stays OS_WIN95, 4.10 gives OS_WIN98 and 4.90 OS_WINME.
    if (major > 4 || (major == 4 && minor >= 90))
      v.os_kind = OS_WINME;
    else if (major == 4 && minor >= 1)
      v.os_kind = OS_WIN98;
  } else if (platform == PLATFORM_WIN32_NT) {
    v.is_nt = 1;
    if (major <= 4) {
      v.os_kind = OS_NT4;
      // NT 3.x shares the class OS_NT4 but leaves this mark 0.
      v.is_nt4 = major == 4;
    } else if (major == 5) {
      v.os_kind = minor == 0 ? OS_WIN2000 : OS_WINXP;
    } else {
      v.os_kind = OS_VISTA;
      v.is_nt6 = 1;
    }
  }
  return v;
}

const char* windows_class_name(uint32_t os_kind) {
  switch (os_kind) {
    case OS_WIN98:
      return "98";
    case OS_WINME:
      return "Me";
    case OS_NT4:
      return "NT 4 or earlier";
    case OS_WIN2000:
      return "2000";
    case OS_WINXP:
      return "XP";
    case OS_VISTA:
      return "Vista or later";
    default:
      return "95";
  }
}

uint32_t compute_instance_key(const char* path) {
  uint32_t key = 0;
  // For "ab": 0x61, then 0xC2 + 0x62 = 0x124.
  for (const char* p = path; *p; ++p) key = rolling_checksum(key, (const uint8_t*)p, 1);
  return key;
}
