/*
 * Enters a type library in the registry when its attributes say SYS_WIN64, and leaves any other
 * library alone. register_64bit_type_library writes the library's own keys, then has
 * register_interface handle each type in it. All values go through set_text or set_wide, which
 * open the key with class_key, creating it if needed, and close it again. The result tells the
 * library's kind, not whether the keys could be written.
 */
#include "system/type_library_view.h"

#include <string.h>

#include "base/native_view.h"
#include "base/path_ops.h"

namespace {

// A GUID in braces takes 38 characters and a terminator.
constexpr size_t GUID_TEXT_SIZE = 40;
constexpr size_t KEY_SIZE = 160;
// Standard marshalers of automation interfaces: PSOAInterface, PSDispatch.
const char PROXY_OLE_AUTOMATION[] = "{00020424-0000-0000-C000-000000000046}";
const char PROXY_DISPATCH[] = "{00020420-0000-0000-C000-000000000046}";

typedef void(WINAPI* FreeStringCall)(BSTR);

// oleaut32 gave the library, so it is loaded; it is never imported (it
// would be looked for beside the setup).
void free_text(BSTR text) {
  HMODULE oleaut = GetModuleHandleA("oleaut32.dll");
  auto free_string =
      oleaut ? (FreeStringCall)(void*)GetProcAddress(oleaut, "SysFreeString") : nullptr;
  if (free_string) free_string(text);
}

void guid_text(const GUID& g, char* out) {
  wsprintfA(out, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
            g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
            g.Data4[7]);
}

// The default value of key `path` below HKLM\Software\Classes (made when
// missing), or of its sub-key `sub`; returns the key, or null.
HKEY class_key(const char* path, const char* sub) {
  // The extra 32 bytes are for the "Software\Classes\" prefix, which callers leave out of path,
  // and for sub.
  char whole[KEY_SIZE + 32];
  if (sub)
    wsprintfA(whole, "Software\\Classes\\%s\\%s", path, sub);
  else
    wsprintfA(whole, "Software\\Classes\\%s", path);
  HKEY key;
  return create_key(HKEY_LOCAL_MACHINE, whole, &key) == ERROR_SUCCESS ? key : nullptr;
}

// A null name sets the key's default value. The stored length includes the terminator, as REG_SZ
// data should.
void set_text(const char* path, const char* sub, const char* name, const char* text) {
  if (HKEY key = class_key(path, sub)) {
    RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
    RegCloseKey(key);
  }
}

// A text of the library (a BSTR, freed here), as the key's default value.
void set_wide(const char* path, BSTR text) {
  // Takes over text and frees it even when the key cannot be opened. The size is in bytes: a name
  // of 5 characters is stored as 12.
  if (!text) return;
  if (HKEY key = class_key(path, nullptr)) {
    RegSetValueExW(key, nullptr, 0, REG_SZ, (const BYTE*)text,
                   (DWORD)(lstrlenW(text) + 1) * sizeof(WCHAR));
    RegCloseKey(key);
  }
  free_text(text);
}

// An automation interface: named, with its marshaler and its library.
void register_interface(ITypeLib* library, UINT index, const char* libid, const char* version) {
  TYPEKIND kind;
  ITypeInfo* info = nullptr;
  // GetTypeInfo comes last, so a type of another kind returns before there is anything to release.
  if (FAILED(library->GetTypeInfoType(index, &kind)) ||
      (kind != TKIND_INTERFACE && kind != TKIND_DISPATCH) ||
      FAILED(library->GetTypeInfo(index, &info)))
    return;
  TYPEATTR* attributes = nullptr;
  if (SUCCEEDED(info->GetTypeAttr(&attributes))) {
    WORD flags = attributes->wTypeFlags;
    // A plain interface is entered only if flagged as automation compatible, since the marshalers
    // named here handle automation types only.
    if (kind == TKIND_DISPATCH || (flags & TYPEFLAG_FOLEAUTOMATION)) {
      char iid[GUID_TEXT_SIZE], path[KEY_SIZE];
      guid_text(attributes->guid, iid);
      wsprintfA(path, "Interface\\%s", iid);
      BSTR name = nullptr;
      library->GetDocumentation((INT)index, &name, nullptr, nullptr, nullptr);
      set_wide(path, name);
      // A dispatch-only interface gets PSDispatch; a dual one also has a vtable to marshal and
      // needs PSOAInterface.
      const char* proxy = kind == TKIND_DISPATCH && !(flags & TYPEFLAG_FDUAL)
                              ? PROXY_DISPATCH
                              : PROXY_OLE_AUTOMATION;
      set_text(path, "ProxyStubClsid", nullptr, proxy);
      set_text(path, "ProxyStubClsid32", nullptr, proxy);
      set_text(path, "TypeLib", nullptr, libid);
      // Must be the same text as the version key under TypeLib, as the two together lead from the
      // interface to its library.
      set_text(path, "TypeLib", "Version", version);
    }
    info->ReleaseTypeAttr(attributes);
  }
  info->Release();
}

}  // namespace

bool register_64bit_type_library(ITypeLib* library, const char* path) {
  TLIBATTR* attributes = nullptr;
  if (FAILED(library->GetLibAttr(&attributes))) return false;
  bool is_64 = attributes->syskind == SYS_WIN64;
  if (is_64) {
    char libid[GUID_TEXT_SIZE], version[16], key[KEY_SIZE], sub[32];
    guid_text(attributes->guid, libid);
    // Both numbers are hexadecimal, as TypeLib keys require: version 1.10 becomes "1.a".
    wsprintfA(version, "%x.%x", attributes->wMajorVerNum, attributes->wMinorVerNum);
    wsprintfA(key, "TypeLib\\%s\\%s", libid, version);
    BSTR text = nullptr;
    // Index -1 asks about the library itself; the second text is its description, the first would
    // be its name.
    library->GetDocumentation(-1, nullptr, &text, nullptr, nullptr);
    set_wide(key, text);
    // The locale is hexadecimal without leading zeros: 0x0409 gives "409\win64", a neutral library
    // "0\win64".
    wsprintfA(sub, "%lx\\win64", attributes->lcid);
    set_text(key, sub, nullptr, path);
    // Unlike the version and the locale, the flags are written in decimal.
    wsprintfA(sub, "%u", attributes->wLibFlags);
    set_text(key, "FLAGS", nullptr, sub);
    char folder[PATH_SIZE];
    lstrcpynA(folder, path, PATH_SIZE);
    if (char* last = strrchr(folder, '\\')) *last = 0;
    set_text(key, "HELPDIR", nullptr, folder);
    UINT count = library->GetTypeInfoCount();
    for (UINT i = 0; i < count; ++i) register_interface(library, i, libid, version);
  }
  // The attributes belong to the library and must go back to it, whatever its kind.
  library->ReleaseTLibAttr(attributes);
  return is_64;
}
