// Control kinds of the control records and the control ids the engine finds
// its controls by. The builder's layouts give these ids; a layout of a
// project's own may leave one out, and the engine then skips what it would
// show there. Shared by engine and builder.
#pragma once
#include <stdint.h>

namespace orvex {

// Control kinds (a control record's kind); a record of any other kind makes
// no control.
constexpr uint16_t CONTROL_STATIC = 1;
constexpr uint16_t CONTROL_EDIT = 2;
constexpr uint16_t CONTROL_BUTTON = 3;
constexpr uint16_t CONTROL_CHECK_BOX = 4;
constexpr uint16_t CONTROL_RADIO = 5;
constexpr uint16_t CONTROL_GROUP_BOX = 6;
constexpr uint16_t CONTROL_PROGRESS = 12;
constexpr uint16_t CONTROL_RICH_TEXT = 15;

// Kinds 3 to 6 are all the system's button class; their style makes them a
// push button, check box, radio button or group box.
constexpr uint16_t CONTROL_BUTTON_FIRST = CONTROL_BUTTON;
constexpr uint16_t CONTROL_BUTTON_LAST = CONTROL_GROUP_BOX;

// Button bar. The id of the button pressed is the wizard's command.
constexpr uint16_t ID_NEXT = 1;
constexpr uint16_t ID_CANCEL = 2;
constexpr uint16_t ID_BACK = 1045;

// Banner: the page's texts 0 (title) and 1 (subtitle).
constexpr uint16_t ID_BANNER_TITLE = 1046;
constexpr uint16_t ID_BANNER_SUBTITLE = 1047;

// Every page: its texts 2 to 5 go to these four, in order.
constexpr uint16_t ID_TEXT1 = 1000;
constexpr uint16_t ID_TEXT2 = 1001;  // confirmation: its template, the folder filled in
constexpr uint16_t ID_TEXT3 = 1002;
constexpr uint16_t ID_TEXT4 = 1003;

// Licence page: the radio buttons, captioned by texts 4 and 5; Next is
// enabled while Accept is chosen.
constexpr uint16_t ID_ACCEPT = ID_TEXT3;
constexpr uint16_t ID_DECLINE = ID_TEXT4;

// Directory page: the destination folder, the browse button, and the space
// the installation needs and the drive has, each with its label.
constexpr uint16_t ID_FOLDER = 1004;
constexpr uint16_t ID_BROWSE = 1005;
constexpr uint16_t ID_REQUIRED = 1016;
constexpr uint16_t ID_REQUIRED_LABEL = 1017;
constexpr uint16_t ID_AVAILABLE_LABEL = 1018;
constexpr uint16_t ID_AVAILABLE = 1019;

// Installation page: the file being installed, the bar and the percentage.
constexpr uint16_t ID_CURRENT_FILE = 1008;
constexpr uint16_t ID_PROGRESS = 1009;
constexpr uint16_t ID_PERCENT = 1010;

// Finish page: the button that opens the installed documents and the option
// that runs the programs at the end (both hidden unless the package asks).
constexpr uint16_t ID_DOCUMENTS = 1014;
constexpr uint16_t ID_LAUNCH = 1015;

// The closing page's one control (in BUILTIN_PAGE_DESCRIPTOR): its text.
constexpr uint16_t ID_CLOSING_TEXT = 100;

}  // namespace orvex
