// Type libraries of a 64-bit product's components. oleaut32 in this 32-bit
// program registers 32-bit libraries only, in the 32-bit view: a 64-bit one
// is entered in the 64-bit view here, with the keys RegisterTypeLib makes.
#pragma once
#include <windows.h>

#include <oaidl.h>

// True when `library` (loaded from `path`) is a 64-bit one; its keys are
// then written: TypeLib\{libid}\major.minor (its name, win64 path of its
// locale, FLAGS, HELPDIR) and Interface\{iid} of its automation interfaces.
bool register_64bit_type_library(ITypeLib* library, const char* path);
