// Messages and questions to the user. The folders below the window code put
// them through this seam; the wizard installs the box that shows them (owned
// by its window, captioned with the product title) at start-up. Without it
// nothing is shown and every box takes its default answer.
#pragma once

typedef int (*MessageBoxHook)(const char* text, unsigned style);
void set_message_box_hook(MessageBoxHook hook);

// Shows `text` in a box of `style` (MB_*); returns the button chosen.
int message_box(const char* text, unsigned style);

// The answer of a box that is not shown: Yes for a question, else OK.
int default_box_answer(unsigned style);
