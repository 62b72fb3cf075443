// The language a run starts in.
#pragma once

constexpr int LANGUAGE_DIALOG_CLOSED = -2;

// The language /I names (-1 for a number the package has none of); without
// /I the package's default language, or with CHUNK_LANGUAGE_CHOICE the one
// that matches the user's language, offered in the language dialog when
// the package asks for it and the run shows windows (LANGUAGE_DIALOG_CLOSED
// when the user closed it).
int starting_language();
