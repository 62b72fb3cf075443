// A run without the wizard (/Q, /P): what its pages would do, without their
// windows, every question taking its default answer (base/user_prompt.h).
// The licence counts as accepted: the command line is the administrator's
// acceptance.
#pragma once

// After the package is loaded in the language the run starts in: the
// destination checked as the directory page does, the installation (with
// /P on the installation page, or in a small progress window when the
// sequence shows none), and what the finish page would do. The outcome is
// in result_code and restart_state; the closing actions follow as after the
// wizard.
void run_silently();
