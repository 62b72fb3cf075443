// Calls into foreign code (a component's registration function) so that an
// exception it raises and does not handle itself ends the call, not the
// setup. The engine is built without C++ exceptions; this is the system's
// structured exception handling, with a frame of our own on the chain.
#pragma once
#include <windows.h>

typedef HRESULT(WINAPI* ComponentFunction)();

// True when the function returned; false when an exception ended it.
bool call_guarded(ComponentFunction function);
