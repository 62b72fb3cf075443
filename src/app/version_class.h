// The Windows version class of the running system (one of the OS_* bits
// matched against the operating-system masks of items) and its NT marks.
#pragma once
#include <stdint.h>

#include "orvex/items.h"

// Platform ids as GetVersionExA reports them.
constexpr uint32_t PLATFORM_WIN32_WINDOWS = 1;
constexpr uint32_t PLATFORM_WIN32_NT = 2;

struct VersionClass {
  // One of orvex::OS_*.
  uint32_t os_kind;
  int is_nt;
  int is_nt4;
  int is_nt6;
};

VersionClass classify_windows_version(uint32_t platform, uint32_t major, uint32_t minor);

// A name of the class for people: "XP", "Vista or later".
const char* windows_class_name(uint32_t os_kind);

// Key of a module path: rolling checksum over its bytes up to the zero.
uint32_t compute_instance_key(const char* path);
