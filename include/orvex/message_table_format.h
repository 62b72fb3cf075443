// Layout of a message table (one per language). Offsets count from the
// table's first byte; an offset of 0 means absent.
#pragma once
#include <stdint.h>

namespace orvex {

constexpr uint32_t MT_OFFSET_FLAGS = 0;  // u16
constexpr uint32_t MT_OFFSET_FLAGS2 = 2;
constexpr uint32_t MT_OFFSET_PRODUCT_NAME = 10;
constexpr uint32_t MT_OFFSET_LABEL = 14;
constexpr uint32_t MT_OFFSET_FOLDER_ROOT = 18;
constexpr uint32_t MT_OFFSET_FOLDER_KEY = 22;
constexpr uint32_t MT_OFFSET_FOLDER_VALUE = 26;
constexpr uint32_t MT_OFFSET_DEFAULT_FOLDER = 30;
constexpr uint32_t MT_OFFSET_INI_FILE = 38;
constexpr uint32_t MT_OFFSET_INI_SECTION = 42;
constexpr uint32_t MT_OFFSET_INI_KEY = 46;
constexpr uint32_t MT_OFFSET_PAGE_SEQUENCE = 50;
constexpr uint32_t MT_PAGE_SEQUENCE_SIZE = 12;
constexpr uint32_t MT_PAGE_SEQUENCE_SEARCHED = 11;  // bytes searched for the end mark
constexpr uint8_t MT_PAGE_SEQUENCE_END = 0xFF;
constexpr uint32_t MT_OFFSET_GROUPS = 62;
constexpr uint32_t MT_GROUP_COUNT = 10;
constexpr uint32_t MT_FIXED_SIZE = 110;

// Groups: 0 to 6 the pages, 7 the general messages, 8 the button captions.
constexpr uint32_t MT_GROUP_GENERAL = 7;
constexpr uint32_t MT_GROUP_BUTTONS = 8;

// General messages the engine itself shows (group 7). The indexes of the
// result codes' messages are the codes themselves.
constexpr uint32_t MSG_PRODUCT_TITLE = 0;
constexpr uint32_t MSG_STOP_QUESTION = 13;
constexpr uint32_t MSG_DISK_PROMPT = 28;     // %d: the disk number
constexpr uint32_t MSG_NEWER_FILE = 29;      // %s: the destination
constexpr uint32_t MSG_OTHER_LANGUAGE = 30;  // %s: the destination
constexpr uint32_t MSG_INVALID_DATA = 31;
constexpr uint32_t MSG_CHECKSUM_QUESTION = 32;  // %s: the destination
constexpr uint32_t MSG_GENERAL_COUNT = 33;      // the messages every package holds
// The language dialog's caption and prompt, only in packages that show it
// (CHUNK_LANGUAGE_CHOICE with LANGUAGE_DIALOG).
constexpr uint32_t MSG_LANGUAGE_TITLE = 33;
constexpr uint32_t MSG_LANGUAGE_PROMPT = 34;

// Messages of the installation page (the group of PAGE_INSTALLATION).
constexpr uint32_t MSG_FILE_LABEL = 2;

// Registry roots of the folder lookup.
constexpr uint32_t FOLDER_ROOT_CLASSES = 0;
constexpr uint32_t FOLDER_ROOT_CURRENT_USER = 1;
constexpr uint32_t FOLDER_ROOT_LOCAL_MACHINE = 2;
constexpr uint32_t FOLDER_ROOT_USERS = 3;
constexpr uint32_t FOLDER_ROOT_MACHINE_THEN_USER = 4;

// Bits of flags.
constexpr uint16_t MT_SPACE_MARKED_ONLY = 0x0001;
constexpr uint16_t MT_FOLDER_EDITABLE = 0x0002;
constexpr uint16_t MT_STORE_FOLDER_REGISTRY = 0x0004;
constexpr uint16_t MT_STORE_FOLDER_INI = 0x0008;
constexpr uint16_t MT_REUSE_UNINSTALLER = 0x0010;
constexpr uint16_t MT_REGISTER_UNINSTALL = 0x0020;
constexpr uint16_t MT_FINISH_DOCUMENT_BUTTON = 0x0040;
constexpr uint16_t MT_FINISH_LAUNCH_OPTION = 0x0080;
constexpr uint16_t MT_UNINSTALL_ALL_USERS = 0x1000;
constexpr uint16_t MT_APPEND_PRODUCT_TO_FOLDER = 0x2000;

// Bits of flags2.
constexpr uint32_t MT2_INSTALL_WITHOUT_PROGRESS_PAGE = 0x00000020;
constexpr uint32_t MT2_PAGE_TITLE_IN_CAPTION = 0x20000000;

// "#parent#" as the whole default folder: take the parent of the found one.
constexpr const char* PARENT_FOLDER_RULE = "#parent#";

}  // namespace orvex
