#include "app/architecture.h"

#include <string.h>

#include "app/run_state.h"
#include "base/native_view.h"
#include "base/user_prompt.h"

using namespace orvex;

bool accept_architecture() {
  RunState& s = run_state;
  if (s.architecture != ARCH_X64) return true;
  if (running_on_wow64()) {
    s.native_64 = 1;
    return true;
  }
  // The texts follow the u32, one per language slot; the last one ends the chunk.
  const char* text = (const char*)s.architecture_chunk + ARCHITECTURE_SIZE;
  const char* end = (const char*)s.architecture_chunk + s.architecture_chunk_size;
  for (int i = 0; i < s.current_language && text < end; ++i) text += strlen(text) + 1;
  if (text < end && *text) message_box(text, MB_ICONSTOP);
  return false;
}
