// The uninstall chain appended to the uninstaller's file (or kept beside a
// signed one, below): chunk types, record flag bits and the registry places
// it names. Written by the builder (texts, options, keys) and the engine
// (files, shortcuts, end chunk), read by the uninstaller. Only numbers and
// fixed texts live here.
#pragma once
#include <stdint.h>

namespace orvex {

// Chunk types of the chain; every chunk has the package's 8-byte header.
constexpr uint16_t UNINSTALL_TEXTS = 0x1234;
constexpr uint16_t UNINSTALL_FILES = 0x1235;
constexpr uint16_t UNINSTALL_SHORTCUTS = 0x1236;
constexpr uint16_t UNINSTALL_REGISTRY_KEYS = 0x1237;
constexpr uint16_t UNINSTALL_OPTIONS = 0x123A;
// The installation's architecture: u32 ARCH_X64 (orvex/format.h), in the
// registry block of a 64-bit product. Its keys and shared counts are undone
// in the 64-bit view, its files below the native system folder without the
// redirection; an installation without it is undone as a 32-bit program's.
// Another value is damaged data.
constexpr uint16_t UNINSTALL_ARCHITECTURE = 0x123B;

// UNINSTALL_FILES and UNINSTALL_SHORTCUTS bodies start with a u32 record
// count. A file record: folder and name as counted strings, a flags byte
// (0 for a folder). A shortcut record: a u8 depth (backslashes in the
// sub-folder of its folder entry), then folder, saved folder and
// name as counted strings. Folders have no trailing backslash; a file's
// folder below the uninstaller's own is "." or ".\" and the relative path.
constexpr uint32_t UNINSTALL_COUNT_SIZE = 4;
constexpr const char* UNINSTALL_OWN_FOLDER = ".";

// Flags of the end chunk (type CHUNK_END): an installation completed the chain.
constexpr uint16_t UNINSTALL_DATA_COMPLETE = 0x0002;

// Where the chain lies. Behind the program image of an uninstaller without
// a certificate table (the security entry of its PE header is empty), as
// above. An uninstaller that carries one (a signed program) must end with
// that table, or its signature breaks: its chain, the same bytes from the
// texts chunk to the end chunk, lies in a file of its own beside it, named
// like it with this extension in place of its own ("Uninstall.exe" keeps
// its chain in "Uninstall.dat"). The engine writes the item's data there,
// completes it and appends later installations to it as it would behind
// the image; the uninstaller reads it from there and removes it with
// itself. Which of the two holds the chain follows from the program file
// alone: no chunk or flag of the package says it.
constexpr const char* UNINSTALL_CHAIN_EXTENSION = ".dat";

// The UNINSTALL_OPTIONS body: u32 option bits, two u32 text offsets.
constexpr uint32_t UNINSTALL_OPTIONS_SIZE = 12;

// Bits of the UNINSTALL_OPTIONS option bits.
constexpr uint32_t UNINSTALL_OPTION_CONFIRM = 0x0002;  // ask before removing anything

// The UNINSTALL_TEXTS body: u16 count, then that many zero-terminated texts,
// in this order. A chain with fewer texts gets the uninstaller's English
// ones for the rest.
enum UninstallText : int {
  UTEXT_TITLE = 0,
  UTEXT_CONFIRM,
  UTEXT_DONE,
  UTEXT_INCOMPLETE,
  UTEXT_FILE_IN_USE,    // %s: the file
  UTEXT_REMOVE_SHARED,  // %s: the file
  UTEXT_RESTART,
  UTEXT_DAMAGED,
  UTEXT_LEFT_IN_USE,     // %s: the file, removed at the next restart
  UTEXT_LEFT_NOT_EMPTY,  // %s: the folder
  UTEXT_LEFT_SHARED,     // %s: the file
  UTEXT_LEFT_FAILED,     // %s: the file, folder or key
  UTEXT_REMOVED,         // %s: the file, folder or key
  UTEXT_COUNT
};

// Bits of the flags byte of a file record.
constexpr uint8_t UNINSTALL_SHARED = 0x01;
constexpr uint8_t UNINSTALL_FONT = 0x02;
constexpr uint8_t UNINSTALL_UNREGISTER = 0x04;
constexpr uint8_t UNINSTALL_CHECK_IN_USE = 0x08;

// A counted string: u16 length, then that many ANSI bytes, no zero.
constexpr uint32_t COUNTED_STRING_MAX = 0xFFFF;

// Predefined root key values as stored in UNINSTALL_REGISTRY_KEYS.
constexpr uint32_t ROOT_HKCU = 0x80000001u;
constexpr uint32_t ROOT_HKLM = 0x80000002u;

// Registry places the engine writes and the uninstaller undoes.
constexpr const char* UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr const char* SHARED_DLLS_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr const char* RUN_ONCE_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr const char* FONTS_KEY_NT = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
constexpr const char* FONTS_KEY_9X = "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts";
// RunOnce value names: this prefix and a three-digit number, 000 to 099.
constexpr const char* RUN_ONCE_PREFIX = "OXLaunch";
constexpr int RUN_ONCE_LIMIT = 100;

}  // namespace orvex
