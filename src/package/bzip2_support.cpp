// libbz2 is built without stdio; it reports a broken internal invariant
// (never damaged input, which it returns as BZ_DATA_ERROR) through this hook.
#include <windows.h>

extern "C" void bz_internal_error(int) { ExitProcess((UINT)-1); }
