#include "wizard/page_loop.h"

#include <windows.h>

#include "engine/installation.h"
#include "orvex/message_table_format.h"
#include "orvex/pages.h"
#include "system/finish_installation.h"
#include "wizard/install_without_progress.h"
#include "wizard/message_pump.h"
#include "wizard/pages.h"
#include "wizard/strips.h"
#include "wizard/wizard_frame.h"
#include "wizard/wizard_state.h"

using namespace orvex;

namespace {

constexpr DWORD PUMP_PERIOD = 15;

// The procedure of a page kind; null for kinds without one.
DLGPROC page_procedure(int kind) {
  switch (kind) {
    case PAGE_WELCOME:
      return welcome_page;
    case PAGE_INFORMATION:
      return information_page;
    case PAGE_LICENCE:
      return licence_page;
    case PAGE_DIRECTORY:
      return directory_page;
    case PAGE_CONFIRMATION:
      return confirmation_page;
    case PAGE_INSTALLATION:
      return installation_page;
    case PAGE_FINISH:
      return finish_page;
    case BUILTIN_PAGE:
      return closing_page;
    default:
      return nullptr;
  }
}

const uint8_t* page_sequence() {
  const WizardState& s = wizard_state;
  return s.active_messages ? s.active_messages->page_sequence : nullptr;
}

uint8_t sequence_at(int position) {
  const uint8_t* sequence = page_sequence();
  return sequence && position >= 0 && (uint32_t)position < MT_PAGE_SEQUENCE_SIZE
             ? sequence[position]
             : MT_PAGE_SEQUENCE_END;
}

// A kind the loop can show: one with a procedure and a descriptor. Others
// are passed over as if they were not in the sequence.
bool can_show(int kind) {
  return kind >= 0 && kind < PAGE_SLOTS && page_procedure(kind) && wizard_state.pages[kind];
}

// The installation in slices while its page is shown.
void install_slice() {
  WizardState& s = wizard_state;
  if (install_step()) return;
  // A Cancel confirmed inside the step leads to the closing page.
  if (s.wizard_command == COMMAND_CANCEL && s.result_code == RESULT_OK) return;
  finish_installation();
  if (in_single_page()) return;
  jump_to_page(PAGE_FINISH);
  // A sequence without a finish page goes on with its next page, at the
  // latest the closing page.
  if (s.wizard_command == 0) s.wizard_command = COMMAND_NEXT;
}

int run_page(DLGPROC procedure) {
  WizardState& s = wizard_state;
  prepare_strips();
  s.wizard_command = 0;
  HWND page = CreateDialogParamA(s.instance, MAKEINTRESOURCEA(TEMPLATE_CHILD), s.wizard_dialog,
                                 procedure, 0);
  if (!page) return COMMAND_CANCEL;
  bool repainted = false;
  DWORD pumped_at = GetTickCount();
  while (s.wizard_command == 0) {
    // Between installation steps the windows are served every PUMP_PERIOD
    // ms, which keeps them as alive as a pump per step at far fewer calls
    // (each is a round trip to the window system).
    DWORD now = GetTickCount();
    if (!s.installation_running || now - pumped_at >= PUMP_PERIOD) {
      pump_messages(!s.installation_running);
      pumped_at = now;
    }
    if (s.wizard_command != 0 || !s.installation_running) continue;
    if (!repainted) {
      RedrawWindow(page, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
      repainted = true;
    }
    install_slice();
  }
  DestroyWindow(page);
  return s.wizard_command;
}

// The position of the closing page from `position` on; -1 when none.
int closing_position(int position) {
  for (int p = position; p < (int)MT_PAGE_SEQUENCE_SIZE; ++p) {
    uint8_t kind = sequence_at(p);
    if (kind == MT_PAGE_SEQUENCE_END) return -1;
    if (kind == BUILTIN_PAGE) return p;
  }
  return -1;
}

// Moves on after Next; false when the sequence ends.
bool advance(int left) {
  WizardState& s = wizard_state;
  s.page_position++;
  uint8_t kind = sequence_at(s.page_position);
  if (kind == MT_PAGE_SEQUENCE_END) return false;
  if (kind == PAGE_FINISH && left != PAGE_INSTALLATION && s.result_code == RESULT_OK &&
      s.active_messages && (s.active_messages->flags2 & MT2_INSTALL_WITHOUT_PROGRESS_PAGE))
    install_without_progress();
  return true;
}

// Steps over kinds that cannot be shown, in the direction of the last move.
bool settle(int direction) {
  WizardState& s = wizard_state;
  for (;;) {
    uint8_t kind = sequence_at(s.page_position);
    if (kind == MT_PAGE_SEQUENCE_END) return false;
    if (can_show(kind)) return true;
    if (direction < 0 && s.page_position == 0) direction = 1;
    s.page_position += direction < 0 ? -1 : 1;
  }
}

}  // namespace

int run_wizard() {
  WizardState& s = wizard_state;
  int direction = 1;
  for (;;) {
    int kind;
    if (in_single_page()) {
      kind = s.single_page;
      if (!can_show(kind)) break;
    } else {
      if (!settle(direction)) break;
      kind = sequence_at(s.page_position);
    }
    s.current_page = kind;
    int command = run_page(page_procedure(kind));
    if (in_single_page()) {
      s.current_page = -1;
      return command;
    }
    direction = 1;
    if (command == COMMAND_NEXT) {
      if (!advance(kind)) break;
    } else if (command == COMMAND_CANCEL) {
      if (kind == BUILTIN_PAGE) break;
      int closing = closing_position(s.page_position);
      if (closing < 0) break;
      s.page_position = closing;
    } else if (command == COMMAND_BACK) {
      if (s.page_position > 0) s.page_position--;
      direction = -1;
    }
  }
  s.current_page = -1;
  return 0;
}

bool sequence_shows(int kind) {
  if (!can_show(kind)) return false;
  for (int i = 0; i < (int)MT_PAGE_SEQUENCE_SIZE; ++i) {
    uint8_t entry = sequence_at(i);
    if (entry == MT_PAGE_SEQUENCE_END) return false;
    if (entry == kind) return true;
  }
  return false;
}

void run_installation_page() {
  WizardState& s = wizard_state;
  // Nothing to press: the run ends when the installation does.
  if (s.button_bar) ShowWindow(s.button_bar, SW_HIDE);
  s.current_page = PAGE_INSTALLATION;
  run_page(installation_page);
  s.current_page = -1;
}

void jump_to_page(int kind) {
  WizardState& s = wizard_state;
  for (int i = 0; i < (int)MT_PAGE_SEQUENCE_SIZE; ++i) {
    uint8_t entry = sequence_at(i);
    if (entry == MT_PAGE_SEQUENCE_END) return;
    if (entry == kind) {
      s.page_position = i - 1;
      s.wizard_command = COMMAND_NEXT;
      return;
    }
  }
}
