// Result codes of the installation and the questions that let the user go
// on. A result code is the index of its message in group 7 of the active
// message table; error_argument takes the place of the message's %s.
#pragma once

constexpr int RESULT_NO_DISK_SPACE = 11;
constexpr int RESULT_NO_MEMORY = 12;
constexpr int RESULT_STOPPED = 15;         // the user stopped at the disk prompt
constexpr int RESULT_CANNOT_OPEN = 16;     // the package file
constexpr int RESULT_CANNOT_CREATE = 17;   // a temporary file or a folder
constexpr int RESULT_DAMAGED = 18;         // a part did not open, a read failed
constexpr int RESULT_CANNOT_WRITE = 19;
constexpr int RESULT_CHECKSUM = 21;
constexpr int RESULT_ACCESS_DENIED = 22;
constexpr int RESULT_INVALID_DATA = 31;

// Messages of group 7 the installation shows.
constexpr unsigned MSG_STOP_QUESTION = 13;
constexpr unsigned MSG_DISK_PROMPT = 28;         // %d: the disk number
constexpr unsigned MSG_NEWER_FILE = 29;          // %s: item_path
constexpr unsigned MSG_OTHER_LANGUAGE = 30;      // %s: item_path
constexpr unsigned MSG_CHECKSUM_QUESTION = 32;   // %s: item_path

// Size of the buffer a question is filled into.
constexpr unsigned QUESTION_SIZE = 1024;

// A decoded file's size or checksum differs from its record: with /R it is
// accepted; otherwise question (7, 32) names item_path. Returns 1 to install
// the file as decoded, 0 to stop (result 21, item_path as the argument).
int report_checksum_error();
