// Layout of the item list: record fields, option bits, destination kinds and
// the outcome codes the engine keeps in `status`. Shared by reader and writer.
#pragma once
#include <stdint.h>

#if defined(_WIN32) && !defined(ORVEX_WINDOWS_HOST_TOOL)
// winnt.h defines an NT status named STATUS_PENDING, which would silently
// replace the outcome code of that name in any file that includes
// <windows.h> after this header. Include it first and drop that macro; the
// engine never uses the NT status. (The builder for Windows keeps
// <windows.h> to its host files, which include no format header.)
#include <windows.h>
#undef STATUS_PENDING
#endif

namespace orvex {

// ItemList: u32 count, then the records back to back.
constexpr uint32_t ITEM_LIST_HEADER_SIZE = 4;

// ItemRecord fixed part.
constexpr uint32_t ITEM_RECORD_SIZE = 0;
constexpr uint32_t ITEM_STATUS = 4;
constexpr uint32_t ITEM_ICON_INDEX = 6;
constexpr uint32_t ITEM_FLAGS = 8;
constexpr uint32_t ITEM_FLAGS2 = 12;
constexpr uint32_t ITEM_DESTINATION_KIND = 16;
constexpr uint32_t ITEM_CHECKSUM = 20;
constexpr uint32_t ITEM_FILE_SIZE = 24;
constexpr uint32_t ITEM_DATA_OFFSET = 28;
constexpr uint32_t ITEM_PACKED_SIZE = 32;
constexpr uint32_t ITEM_TEMP_PATH = 36;
constexpr uint32_t ITEM_FIXED_SIZE = 40;

// Optional blocks, in this order after the fixed part: version, times, block part.
constexpr uint32_t ITEM_VERSION_BLOCK_SIZE = 20;
constexpr uint32_t ITEM_VERSION_MS = 0;  // offsets inside the version block
constexpr uint32_t ITEM_VERSION_LS = 4;
constexpr uint32_t ITEM_LANGUAGE_ID = 16;
constexpr uint32_t ITEM_TIMES_BLOCK_SIZE = 24;  // creation, last access, last write
// With ITEM_IN_BLOCK: u32, where the item's file_size bytes begin in its
// solid block's decoded stream.
constexpr uint32_t ITEM_BLOCK_PART_SIZE = 4;

// Strings: 0 to 8 in every record, 9 (custom_folder) in DEST_CUSTOM records.
constexpr uint32_t ITEM_RELATIVE_PATH = 0;
constexpr uint32_t ITEM_MENU_FOLDERS = 1;
constexpr uint32_t ITEM_MENU_SHORTCUT_NAME = 2;
constexpr uint32_t ITEM_MENU_ARGUMENTS = 3;
constexpr uint32_t ITEM_MENU_ICON_FILE = 4;
constexpr uint32_t ITEM_DESKTOP_SHORTCUT_NAME = 5;
constexpr uint32_t ITEM_DESKTOP_ARGUMENTS = 6;
constexpr uint32_t ITEM_DESKTOP_ICON_FILE = 7;
constexpr uint32_t ITEM_RUN_PARAMETERS = 8;
constexpr uint32_t ITEM_CUSTOM_FOLDER = 9;
constexpr uint32_t ITEM_STRING_COUNT = 9;
constexpr uint32_t ITEM_CUSTOM_STRING_COUNT = 10;

// Option bit of `status` in the package.
constexpr uint16_t ITEM_UNINSTALLER = 0x0002;

// Windows version classes: one bit per version. The engine classifies the
// system it runs on into one of them; an item is installed only where its
// `flags` hold the system's bit.
constexpr uint32_t OS_WIN95 = 0x00002000;
constexpr uint32_t OS_WIN98 = 0x00004000;
constexpr uint32_t OS_WINME = 0x00008000;
constexpr uint32_t OS_NT4 = 0x00010000;
constexpr uint32_t OS_WIN2000 = 0x00020000;
constexpr uint32_t OS_WINXP = 0x00040000;
constexpr uint32_t OS_VISTA = 0x00080000;  // and every later version

// Bits of `flags`. The system bits (ITEM_OS_MASK) are the OS_* classes.
constexpr uint32_t ITEM_CHECK_IN_USE = 0x00000001;
constexpr uint32_t ITEM_HAS_VERSION = 0x00000002;
constexpr uint32_t ITEM_HAS_LANGUAGE = 0x00000004;
constexpr uint32_t ITEM_HAS_TIMES = 0x00000008;
// The record's data_offset and packed_size name a solid block: one stored
// entry whose decoded stream holds the contents of several items one after
// another. The block part (after the times block) says where this item's
// bytes begin. The builder orders a list so that it reads each block
// forward; an item sharing the contents of the one before it lists the same
// range again.
constexpr uint32_t ITEM_IN_BLOCK = 0x00000010;
constexpr uint32_t ITEM_KEEP_EXISTING = 0x00000040;
constexpr uint32_t ITEM_NOT_LOGGED = 0x00000080;
constexpr uint32_t ITEM_IN_SOURCE_FOLDER = 0x00000100;
constexpr uint32_t ITEM_FOLDER = 0x00000200;
constexpr uint32_t ITEM_SHARED = 0x00000400;
constexpr uint32_t ITEM_SCREEN_SAVER = 0x00000800;
constexpr uint32_t ITEM_REGISTER = 0x00001000;
constexpr uint32_t ITEM_OS_MASK = 0x000FE000;
constexpr uint32_t ITEM_MENU_SHORTCUT_OPTION = 0x00400000;
constexpr uint32_t ITEM_DESKTOP_SHORTCUT_OPTION = 0x00800000;
constexpr uint32_t ITEM_STAGE_MASK = 0x07000000;
constexpr uint32_t ITEM_DOCUMENT = 0x08000000;
constexpr uint32_t ITEM_WAIT = 0x10000000;
constexpr uint32_t ITEM_AFTER_RESTART = 0x80000000;

// Stages of ITEM_STAGE_MASK; 5 to 7 are never run.
constexpr uint32_t STAGE_1 = 0x01000000;
constexpr uint32_t STAGE_2 = 0x02000000;
constexpr uint32_t STAGE_3 = 0x03000000;
constexpr uint32_t STAGE_4 = 0x04000000;

// Bits of `flags2`.
constexpr uint32_t ITEM2_MENU_SHOW_MASK = 0x00000003;
constexpr uint32_t ITEM2_DESKTOP_SHOW_MASK = 0x0000000C;
constexpr uint32_t ITEM2_DESKTOP_SHOW_SHIFT = 2;
constexpr uint32_t ITEM2_READ_ONLY = 0x00001000;
constexpr uint32_t ITEM2_REG_FILE = 0x00002000;
constexpr uint32_t ITEM2_TYPE_LIBRARY = 0x00004000;
// A 32-bit part of a 64-bit product (CHUNK_ARCHITECTURE): its path variables
// name the 32-bit folders, and a shared file goes to the 32-bit system folder.
constexpr uint32_t ITEM2_X86 = 0x00010000;

// Show values of a shortcut (each 2-bit field of flags2); 3 reads as normal.
constexpr uint32_t SHORTCUT_SHOW_NORMAL = 0;
constexpr uint32_t SHORTCUT_SHOW_MINIMIZED = 1;
constexpr uint32_t SHORTCUT_SHOW_MAXIMIZED = 2;

// menu_folders: folder entries separated by ";". An entry
// that starts with one of these prefixes (any letter case) names that
// folder, optionally followed by "\" and a sub-folder; the Startup prefix
// counts only alone. Anything else is a sub-folder of the Programs folder.
constexpr char MENU_FOLDER_SEPARATOR = ';';
constexpr const char* FOLDER_PREFIX_START_MENU = "#Start Menu#";
constexpr const char* FOLDER_PREFIX_STARTUP = "#Startup#";
constexpr const char* FOLDER_PREFIX_DESKTOP = "#Desktop#";

// Destination kinds; any other value goes to destination_dir by file name.
constexpr uint32_t DEST_INSTALL_DIR = 0;
constexpr uint32_t DEST_WINDOWS = 1;
constexpr uint32_t DEST_SHARED = 2;
constexpr uint32_t DEST_FONTS = 3;
constexpr uint32_t DEST_DESKTOP = 5;
constexpr uint32_t DEST_CUSTOM = 8;
constexpr uint32_t DEST_DOCUMENTS = 9;
constexpr uint32_t DEST_APPDATA = 10;

// The kinds whose items keep the folders of their relative path below the
// destination folder; every other kind takes the file name alone.
constexpr bool destination_keeps_folders(uint32_t kind) {
  return kind == DEST_INSTALL_DIR || kind == DEST_DOCUMENTS || kind == DEST_APPDATA;
}

// Outcome codes in `status` during the run; 23, 25 and 27 are also the
// indexes of their outcome words in message group 7.
constexpr uint16_t STATUS_UPDATED = 23;
constexpr uint16_t STATUS_INSTALLED = 25;
constexpr uint16_t STATUS_CANNOT_REPLACE = 27;
constexpr uint16_t STATUS_AT_RESTART = 500;
constexpr uint16_t STATUS_UNCHANGED = 501;
constexpr uint16_t STATUS_PENDING = 502;

}  // namespace orvex
