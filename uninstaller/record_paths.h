// The paths that chain records name, and the rules that keep them inside
// what the installation made (pure). A record's folder is "." (the
// uninstaller's own folder), ".\" and a path below it, or an absolute path
// ("C:", "C:\...", "\\server\share\..."); no form may step up with "..",
// and no component may be a device (NUL, COM1, "nul.txt"...).
#pragma once
#include <stddef.h>

#include "uninstaller/chain_text.h"

// True for a folder text the rules accept; relative forms only when
// `relative_allowed`.
bool record_folder_ok(ChainText folder, bool relative_allowed);

// True for a last path component: something besides dots and spaces (so
// not ".", ".." or "..."), no character Windows refuses in a name ("\",
// "/", ":", "?", "*"...), not a device name with or without an extension.
bool record_name_ok(ChainText name);

// True when the folder text is "." or starts with ".\".
bool is_relative_folder(ChainText folder);

// The folder of a record, relative forms resolved against `base_dir` (the
// uninstaller's original folder, without a trailing backslash), spelled as
// Windows finds it (canonicalise_path). False when the result does not fit
// `size` bytes.
bool compose_record_folder(const char* base_dir, ChainText folder, char* out, size_t size);

// The same followed by "\" and `name`.
bool compose_record_path(const char* base_dir, ChainText folder, ChainText name, char* out,
                         size_t size);
