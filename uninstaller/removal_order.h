// The order in which the uninstaller undoes what the chain lists (pure):
// the newest installation first, and within one installation its
// shortcuts, its files and folders, then its registry keys, each list from
// its last record to its first. The product's own uninstall key is the
// first key its block names, so it goes last.
#pragma once
#include <stdint.h>

#include "uninstaller/chain_reader.h"

enum StepKind : uint8_t {
  STEP_SHORTCUT = 1,
  STEP_FILE = 2,
  STEP_KEY = 3,
};

struct RemovalStep {
  StepKind kind;
  bool native_64;   // of a 64-bit product's installation
  uint32_t offset;  // of the record in the chain
  uint32_t end;     // of its chunk
};

// Fills `steps` (room for chain.record_count) in removal order. False when
// a record's path, resolved against `base_dir` (the uninstaller's original
// folder, no trailing backslash), would not fit a path buffer: such a chain
// is refused before anything is removed.
bool plan_removal(const UninstallChain& chain, const char* base_dir, RemovalStep* steps);
