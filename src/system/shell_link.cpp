/*
 * Makes a shortcut file through the shell's COM link object, then brings the caller's path in line
 * with the file the shell wrote. create_shell_link fills in the link, saves it through the
 * object's IPersistFile and asks that interface for the resulting path; when none comes back, the
 * disk is probed instead. COM must already be initialized on the calling thread.
 */
#include "system/shell_link.h"

#include <objidl.h>
#include <shlobj.h>
#include <string.h>

#include "base/file_layer.h"
#include "base/path_ops.h"
#include "system/uninstall_records.h"

namespace {

// The shell's link object and its interfaces, named here so that the
// engine needs no GUID library.
const CLSID SHELL_LINK_CLASS = {0x00021401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID SHELL_LINK_ANSI = {0x000214EE, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID PERSIST_FILE = {0x0000010B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

void set_working_folder(IShellLinkA* link, const char* target) {
  const char* slash = strrchr(target, '\\');
  if (!slash) return;
  size_t n = (size_t)(slash - target);
  char folder[PATH_SIZE];
  // A folder that does not fit is not cut: the link then gets no working folder.
  if (n >= PATH_SIZE) return;
  memcpy(folder, target, n);
  folder[n] = 0;
  link->SetWorkingDirectory(folder);
}

// The path the shell saved the link under; its extension is the one the
// shortcut file has.
void take_saved_path(IPersistFile* file, char* saved, char* shortcut) {
  LPOLESTR current = nullptr;
  if (FAILED(file->GetCurFile(&current)) || !current) return;
  // A failed conversion can leave part of a path behind, so saved is emptied and create_shell_link
  // probes the disk instead.
  if (WideCharToMultiByte(CP_ACP, 0, current, -1, saved, PATH_SIZE, nullptr, nullptr) <= 0)
    saved[0] = 0;
  saved[PATH_SIZE - 1] = 0;
  // GetCurFile hands over a string from COM's task allocator, so it has to be freed there.
  IMalloc* allocator = nullptr;
  if (SUCCEEDED(CoGetMalloc(1, &allocator)) && allocator) {
    allocator->Free(current);
    allocator->Release();
  }
  if (saved[0]) correct_extension(shortcut, saved);
}

// Without a reported path: a shell that makes program information files
// for programs may have saved ".pif" instead of ".lnk".
void find_program_information_file(char* shortcut) {
  size_t n = strlen(shortcut);
  if (file_exists(shortcut) || n < 4 || !same_text_nocase(shortcut + n - 4, ".lnk", 4)) return;
  // Five bytes take the terminator along. With "Tool.lnk" absent, "Tool.pif" is tried, and ".lnk"
  // is put back when that is absent too.
  char given[5];
  memcpy(given, shortcut + n - 4, 5);
  memcpy(shortcut + n - 4, ".pif", 5);
  if (!file_exists(shortcut)) memcpy(shortcut + n - 4, given, 5);
}

}  // namespace

HRESULT create_shell_link(char* saved, const char* target, char* shortcut, const char* arguments,
                          const char* icon, int icon_index, int show_command) {
  saved[0] = 0;
  IShellLinkA* link = nullptr;
  HRESULT result = CoCreateInstance(SHELL_LINK_CLASS, nullptr, CLSCTX_INPROC_SERVER,
                                    SHELL_LINK_ANSI, (void**)&link);
  if (FAILED(result)) return result;
  link->SetPath(target);
  set_working_folder(link, target);
  if (arguments && *arguments) link->SetArguments(arguments);
  // An empty icon with a non-zero index picks that icon out of the target itself.
  if (icon_index != 0 || *icon) link->SetIconLocation(*icon ? icon : target, icon_index);
  link->SetShowCmd(show_command);
  IPersistFile* file = nullptr;
  result = link->QueryInterface(PERSIST_FILE, (void**)&file);
  if (FAILED(result)) {
    link->Release();
    return result;
  }
  WCHAR wide[PATH_SIZE];
  if (MultiByteToWideChar(CP_ACP, 0, shortcut, -1, wide, PATH_SIZE) <= 0)
    result = E_INVALIDARG;
  else
    result = file->Save(wide, TRUE);
  if (SUCCEEDED(result)) take_saved_path(file, saved, shortcut);
  file->Release();
  link->Release();
  if (SUCCEEDED(result) && !saved[0]) find_program_information_file(shortcut);
  return result;
}
