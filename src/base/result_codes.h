// Result codes of a run. A result code is the index of its message in
// group 7 of the active message table; error_argument takes the place of
// the message's %s. Procedures that end with one of them return this type.
#pragma once

enum ResultCode : int {
  FOLDER_DECLINED = -1,  // the user did not want the destination folder made; no message
  RESULT_OK = 0,
  FOLDER_INVALID = 5,  // the destination folder is empty, or it cannot be made
  RESULT_NO_DISK_SPACE = 11,
  RESULT_NO_MEMORY = 12,
  RESULT_STOPPED = 15,        // the user stopped at the disk prompt
  RESULT_CANNOT_OPEN = 16,    // the package file
  RESULT_CANNOT_CREATE = 17,  // a temporary file or a folder
  RESULT_DAMAGED = 18,        // a part did not open, a read failed
  RESULT_CANNOT_WRITE = 19,
  RESULT_CHECKSUM = 21,
  RESULT_ACCESS_DENIED = 22,
  RESULT_INVALID_DATA = 31,
};
