// Windows version classes: one bit per version, matched against the
// operating-system masks of items.
#pragma once
#include <stdint.h>

constexpr uint32_t OS_WIN95 = 0x2000;
constexpr uint32_t OS_WIN98 = 0x4000;
constexpr uint32_t OS_WINME = 0x8000;
constexpr uint32_t OS_NT4 = 0x10000;
constexpr uint32_t OS_WIN2000 = 0x20000;
constexpr uint32_t OS_WINXP = 0x40000;
constexpr uint32_t OS_VISTA = 0x80000;

// Platform ids as GetVersionExA reports them.
constexpr uint32_t PLATFORM_WIN32_WINDOWS = 1;
constexpr uint32_t PLATFORM_WIN32_NT = 2;

struct VersionClass {
  uint32_t os_kind;
  int is_nt;
  int is_nt4;
  int is_nt6;
};

VersionClass classify_windows_version(uint32_t platform, uint32_t major, uint32_t minor);

// Key of a module path: rolling checksum over its bytes up to the zero.
uint32_t compute_instance_key(const char* path);
