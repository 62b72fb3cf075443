// The language dialog before the wizard: the languages of the package that
// this system can show, each by its own name.
#pragma once

// Shows it with `preselected` chosen; the language picked, or -1 when the
// user closed the dialog. With fewer than two languages to offer it shows
// nothing and returns `preselected`. Leaves its choice (or the last one it
// showed) the active language.
int choose_language(int preselected);
