/*
 * Fills one static table of function pointers on the first call and hands out the same table
 * afterwards. The module is not released here, so the pointers stay usable.
 */
#include "engine/version_library.h"

#include "base/safe_loading.h"

namespace {

VersionLibrary functions;
bool looked_up;

}  // namespace

const VersionLibrary* version_library() {
  if (!looked_up) {
    // Set before the attempt, so a failed load is not tried again.
    looked_up = true;
    if (HMODULE module = load_system_library("version.dll")) {
      functions.info_size =
          (decltype(functions.info_size))(void*)GetProcAddress(module, "GetFileVersionInfoSizeA");
      functions.info =
          (decltype(functions.info))(void*)GetProcAddress(module, "GetFileVersionInfoA");
      functions.query = (decltype(functions.query))(void*)GetProcAddress(module, "VerQueryValueA");
      functions.find_file =
          (decltype(functions.find_file))(void*)GetProcAddress(module, "VerFindFileA");
    }
  }
  // The table starts zeroed, so a failed load or a missing function shows here as null.
  bool whole = functions.info_size && functions.info && functions.query && functions.find_file;
  return whole ? &functions : nullptr;
}
