// Messages and questions to the user. The folders below the window code put
// them through this seam; the wizard installs the box that shows them (owned
// by its window, captioned with the product title) at start-up. Without it
// (a silent run) nothing is shown and every box takes the answer of its
// default button. Each box and its answer go to the install log.
#pragma once

typedef int (*MessageBoxHook)(const char* text, unsigned style);
void set_message_box_hook(MessageBoxHook hook);

// Shows `text` in a box of `style` (MB_*); returns the button chosen.
int message_box(const char* text, unsigned style);

// The answer of a box that is not shown: its default button's (the first,
// or the second with MB_DEFBUTTON2): Yes or No for a question, OK or
// Cancel, Retry or Cancel, else OK.
int default_box_answer(unsigned style);

// A question of `style` that a silent run answers with `answer` instead of
// its default button's, without showing it; logged like the others.
int answer_without_asking(const char* text, unsigned style, int answer);
