// The switches of the engine's command line. Most are written by the engine
// itself, for the copy it starts from the temporary folder or registers to
// run after a restart.
#pragma once

#include "base/setup_switches.h"

// Reads the text after the program's name into the switches, over the
// values they hold (an absent switch leaves its field as it was). A switch
// starts with "/" or "-" and a letter of any case; whatever a switch does
// not consume up to the next space, "/", "-" or the end is passed over, and
// a character other than "/" or "-" where a switch should start ends the
// parse. Null or empty text changes nothing.
void parse_command_line(const char* text, Switches& switches);

// Room for the command lines below: four quoted paths and the switches.
constexpr unsigned COPY_COMMAND_SIZE = 4 * 262 + 64;

// The command line of a copy in the temporary folder that continues the run
// at once, reading the package and its data from `source`, silent as the
// run is, with its folder, language and log:
//   "COPY" /S"SOURCE" /DEL [/Q|/P] [/T"FOLDER"] [/IN] [/L"LOG"]
// False when it does not fit `size` bytes.
bool compose_relaunch_command(char* out, unsigned size, const char* copy, const char* source,
                              const Switches& inherited);

// The command line of a copy that resumes after the restart in language
// `language_number` (1 and up), with /N when the launch option is off, and
// the silent mode and log of the run:
//   "COPY" /BN /DEL [/N] [/Q|/P] [/L"LOG"]
bool compose_resume_command(char* out, unsigned size, const char* copy, int language_number,
                            const Switches& inherited);
