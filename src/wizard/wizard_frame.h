// The wizard's windows: the main window and the wizard dialog with its
// banner, side panel and button bar.
#pragma once

// Creates and shows them; false when the main window or the wizard dialog
// cannot be made (nothing is left behind).
bool create_wizard();

// Dialog templates of the program (orvex-stub.rc).
constexpr int TEMPLATE_CHILD = 112;
constexpr int TEMPLATE_BACKGROUND_WIZARD = 113;
constexpr int TEMPLATE_RESTART = 131;
constexpr int TEMPLATE_STRIP = 132;
constexpr int TEMPLATE_LANGUAGE = 133;

// The restart template's text: a control of the program's own template,
// not one a package lays out.
constexpr int TEMPLATE_RESTART_TEXT = 1000;
// The language template's list, and its prompt (with the id of a message
// box's text, so that tools that read boxes read it too).
constexpr int TEMPLATE_LANGUAGE_LIST = 1000;
constexpr int TEMPLATE_LANGUAGE_PROMPT = 0xFFFF;
