// The records of the uninstall chain and the shortcut rules they follow
// (pure): counted strings in a bounded buffer, file and shortcut records,
// show commands, the shortcut's path, the saved folder and the extension
// the shell gave a link.
#pragma once
#include <stddef.h>
#include <stdint.h>

// A record composed before it is written: a record that does not fit is
// not written at all, so the chain never holds a cut one.
struct RecordBuffer {
  uint8_t* data;
  uint32_t size;
  uint32_t used;
  bool overflow;  // something did not fit; the record is unusable
};

void put_u8(RecordBuffer& b, uint8_t value);
void put_u16(RecordBuffer& b, uint16_t value);
void put_u32(RecordBuffer& b, uint32_t value);
// u16 length, then the text's bytes without its terminator (`length` bytes).
void put_counted(RecordBuffer& b, const char* text, size_t length);

// Largest record: a depth byte and three counted strings of a whole
// destination path each.
constexpr uint32_t RECORD_BUFFER_SIZE = 1 + 3 * (2 + 520);

// The file record of `path` (a file or, with a trailing backslash, a
// folder), relative to `uninstaller_dir` (with its trailing backslash; the
// comparison ignores letter case): "." and ".\sub" below it, else the
// absolute folder. False when it did not fit.
bool compose_file_record(RecordBuffer& b, const char* path, const char* uninstaller_dir,
                         uint8_t flags);

// The flags byte of a file record from the item's fields.
uint8_t uninstall_file_flags(uint32_t flags, uint32_t flags2, uint32_t destination_kind);

bool compose_shortcut_record(RecordBuffer& b, uint8_t depth, const char* folder,
                             const char* saved_folder, const char* name);

// The SW_* command of a 2-bit show value.
int show_command(uint32_t show);

// The shortcut's path: the special folder, the sub-folder, the file name.
// `folder_length` receives the length of the folder with its backslash.
// False when the path does not fit `size` bytes (the shortcut is skipped
// rather than made under a cut name).
bool compose_shortcut_path(char* out, size_t size, const char* special, const char* sub,
                           size_t sub_length, const char* name, size_t* folder_length);

// The folder of the path the shell saved a link under, when it differs from
// `shortcut` (whose file name starts at `name_start`) but ends with the
// same file name `name`; else "". `out` holds at least `size` bytes.
void saved_folder(char* out, size_t size, const char* saved, const char* shortcut,
                  size_t name_start, const char* name);

// Takes the extension of `saved` for `shortcut` (in place) when both file
// names have one and the saved one is not longer.
void correct_extension(char* shortcut, const char* saved);

// ASCII letter case ignored.
bool same_text_nocase(const char* a, const char* b, size_t n);
