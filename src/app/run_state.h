// RunState: the one process-wide record of a run, joined from the parts
// each folder owns (base, package, engine, render, wizard); start-up and
// the run flow add theirs. It is zero-initialised except where
// reset_run_state says otherwise.
#pragma once
#include <windows.h>

#include "wizard/wizard_state.h"

struct RunState : WizardState {
  bool another_instance;  // start_up found the same file running
  HANDLE source_guard;    // package_source_accepted: the file /S named, held open
};

extern RunState run_state;

// Sets the initial values that are not zero.
void reset_run_state();

// Frees the RunState paths and the libraries start-up loaded.
void release_run_state();
