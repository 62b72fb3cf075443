// The folders of the system and the shell, which no removal takes away.
// Paths are compared as Windows finds them: full, with long names,
// canonical (canonical_path.h), whatever case.
#pragma once

// A folder that stays even when empty: a volume's root; any folder the
// shell names (every CSIDL it answers, the user's and the common ones); the
// temporary folder; a folder directly in the user's profile (Contacts,
// Downloads and the like have no CSIDL); and every folder above one of them.
bool protected_folder(const char* path);

// True when `path` lies below a folder the shell keeps shortcuts in (the
// Start menu, its programs and startup folders, the desktop; the user's
// and the common ones): the only place a shortcut record's folders go.
bool inside_shortcut_base(const char* path);
