/*
 * Creates and renames files by one name relative to an open folder handle, through two ntdll
 * functions looked up at run time. open_name_folder returns null unless both were found, and the
 * other two functions decline a null folder before they touch the function pointers. A folder
 * handle obtained there is therefore what makes the later calls possible. The file to rename has
 * to be opened with DELETE access, which create_file_in_folder asks for.
 */
#include "base/files_in_folder.h"

#include <winternl.h>

#include "base/base_state.h"
#include "base/path_ops.h"

namespace {

typedef NTSTATUS(NTAPI* CreateCall)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK,
                                    PLARGE_INTEGER, ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
typedef NTSTATUS(NTAPI* SetInformationCall)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, ULONG);

constexpr NTSTATUS NAME_COLLISION = (NTSTATUS)0xC0000035L;  // STATUS_OBJECT_NAME_COLLISION
constexpr ULONG CREATE_ONLY = 2;                            // FILE_CREATE
constexpr ULONG SYNCHRONOUS_FILE =
    0x20 | 0x40;                    // FILE_SYNCHRONOUS_IO_NONALERT, FILE_NON_DIRECTORY_FILE
constexpr ULONG RENAME_CLASS = 10;  // FileRenameInformation
constexpr int NAME_UNITS = 256;     // a component's UTF-16 units and the end

// Filled once by native_calls. As a static object it starts zeroed, and `looked` is set before the
// lookup, so a failed lookup is not repeated.
struct NativeCalls {
  bool looked;
  CreateCall create;
  SetInformationCall set_information;
};
NativeCalls native;

// Only Windows NT has them (Windows 9x has no ntdll.dll of this kind).
bool native_calls() {
  if (!base_state.is_nt) return false;
  if (!native.looked) {
    native.looked = true;
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (ntdll) {
      native.create = (CreateCall)(void*)GetProcAddress(ntdll, "NtCreateFile");
      native.set_information =
          (SetInformationCall)(void*)GetProcAddress(ntdll, "NtSetInformationFile");
    }
  }
  return native.create && native.set_information;
}

// The name in UTF-16 as the Win32 calls would convert it; its length in
// units, 0 when it is declined.
int wide_name(const char* name, WCHAR* wide) {
  if (!plain_file_name(name)) return 0;
  // In a double-byte code page a byte of a character could have been taken
  // for the backslash that split the path.
  for (const char* p = name; *p; ++p)
    if (IsDBCSLeadByte((BYTE)*p)) return 0;
  // With -1 as the length the count includes the ending zero: "a.txt" gives 6 and the function
  // returns 5. An empty name gives 1 and one too long for the buffer gives 0; both are declined.
  int units =
      MultiByteToWideChar(AreFileApisANSI() ? CP_ACP : CP_OEMCP, 0, name, -1, wide, NAME_UNITS);
  return units > 1 ? units - 1 : 0;
}

}  // namespace

HANDLE open_name_folder(const char* folder) {
  if (!native_calls()) return nullptr;
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileA open a folder at all. Sharing everything
  // keeps this handle from blocking others who work in the folder.
  HANDLE handle = CreateFileA(folder, FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

void close_name_folder(HANDLE* folder) {
  if (*folder) CloseHandle(*folder);
  *folder = nullptr;
}

HANDLE create_file_in_folder(HANDLE folder, const char* name, bool* taken) {
  *taken = false;
  WCHAR wide[NAME_UNITS];
  int units = folder ? wide_name(name, wide) : 0;
  if (units == 0) return INVALID_HANDLE_VALUE;
  // Both lengths are in bytes and leave out the ending zero, so 5 units give 10.
  UNICODE_STRING text = {(USHORT)(units * 2), (USHORT)(units * 2), wide};
  OBJECT_ATTRIBUTES attributes = {sizeof attributes,    folder,  &text,
                                  OBJ_CASE_INSENSITIVE, nullptr, nullptr};
  IO_STATUS_BLOCK io;
  HANDLE file = nullptr;
  // CREATE_ONLY makes the call fail on an existing name instead of opening it. SYNCHRONOUS_FILE
  // needs SYNCHRONIZE in the access; without the pair the handle would be asynchronous, and plain
  // WriteFile calls on it could not work.
  NTSTATUS status =
      native.create(&file, GENERIC_WRITE | DELETE | SYNCHRONIZE, &attributes, &io, nullptr,
                    FILE_ATTRIBUTE_NORMAL, 0, CREATE_ONLY, SYNCHRONOUS_FILE, nullptr, 0);
  // Failure codes have the top bit set and are negative as a signed NTSTATUS.
  if (status >= 0) return file;
  *taken = status == NAME_COLLISION;
  return INVALID_HANDLE_VALUE;
}

bool rename_in_folder(HANDLE file, HANDLE folder, const char* name) {
  // Mirrors the layout the system expects for FileRenameInformation, so the order and types of the
  // fields must stay. The zeroed `replace` is what makes a taken name fail the rename.
  struct {
    BOOLEAN replace;
    HANDLE root;
    ULONG length;
    WCHAR name[NAME_UNITS];
  } rename = {};
  int units = folder ? wide_name(name, rename.name) : 0;
  if (units == 0) return false;
  rename.root = folder;
  rename.length = (ULONG)(units * 2);
  IO_STATUS_BLOCK io;
  return native.set_information(file, &io, &rename, sizeof rename, RENAME_CLASS) >= 0;
}
