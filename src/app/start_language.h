// The language a run starts in.
#pragma once

// The package's default language; with CHUNK_LANGUAGE_CHOICE the one that
// matches the user's language, offered in the language dialog when the
// package asks for it. -1 when the user closed that dialog.
int starting_language();
