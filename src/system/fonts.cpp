#include "system/fonts.h"

#include <string.h>

#include "base/base_state.h"
#include "base/file_layer.h"
#include "base/native_view.h"
#include "orvex/uninstall_format.h"
#include "system/font_name.h"

namespace {

constexpr char TRUETYPE_SUFFIX[] = " (TrueType)";
constexpr UINT BROADCAST_TIMEOUT_MS = 5000;

// Offsets from 2 GB on do not seek (and the last one would read as a
// seek that worked): no font is that large.
bool read_font_file(void* context, uint32_t offset, void* buffer, uint32_t count) {
  HANDLE file = (HANDLE)context;
  return offset < 0x80000000u && file_seek_set(file, offset) == offset &&
         read_exact(file, buffer, count);
}

// The registry value of the font: its full name and the suffix; false when
// the file gives no name.
bool font_value_name(const char* path, char* name) {
  read_font_name(path, name);
  if (!name[0]) return false;
  strcat(name, TRUETYPE_SUFFIX);  // read_font_name left room for it
  return true;
}

HKEY open_fonts_key() {
  HKEY key = nullptr;
  const char* place = base_state.is_nt ? orvex::FONTS_KEY_NT : orvex::FONTS_KEY_9X;
  return open_key_any_access(HKEY_LOCAL_MACHINE, place, &key) == ERROR_SUCCESS ? key : nullptr;
}

// A window that does not answer holds this up for the time-out at most.
void announce_font_change() {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_NORMAL, BROADCAST_TIMEOUT_MS,
                      &result);
}

const char* file_name_of(const char* path) {
  const char* last = strrchr(path, '\\');
  return last ? last + 1 : path;
}

}  // namespace

void read_font_name(const char* path, char* name) {
  name[0] = 0;
  HANDLE file = open_file(path, READ_MODE);
  if (file == INVALID_HANDLE_VALUE) return;
  FontReader reader = {(void*)file, read_font_file};
  parse_font_name(reader, name, FONT_NAME_SIZE - (sizeof TRUETYPE_SUFFIX - 1));
  close_file(file);
}

bool install_font(const char* path) {
  char name[FONT_NAME_SIZE];
  bool named = font_value_name(path, name);
  if (AddFontResourceA(path) == 0) return false;
  if (named) {
    if (HKEY key = open_fonts_key()) {
      const char* file = file_name_of(path);
      RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)file, (DWORD)strlen(file));
      RegCloseKey(key);
    }
  }
  announce_font_change();
  return true;
}

void remove_font(const char* path) {
  char name[FONT_NAME_SIZE];
  bool named = font_value_name(path, name);
  bool removed = RemoveFontResourceA(path) != 0;
  if (named) {
    if (HKEY key = open_fonts_key()) {
      RegDeleteValueA(key, name);
      RegCloseKey(key);
    }
  }
  if (removed) announce_font_change();
}
