// A component's own registration: DllRegisterServer or
// DllUnregisterServer. The installation registers by it; the uninstaller,
// which links it alone, unregisters by it.
#pragma once

// Calls the component's DllRegisterServer (or, unregistering,
// DllUnregisterServer): through regsvr32 in a process of its own on
// Windows Vista and later, else (or when regsvr32 does not start) in this
// process, guarded against the component's faults. A 64-bit component of a
// 64-bit product (base_state.native_64) goes to the native regsvr32
// (Sysnative), on every version. System error boxes are suppressed
// meanwhile. Nothing is reported.
void self_register(const char* path, bool do_register);
