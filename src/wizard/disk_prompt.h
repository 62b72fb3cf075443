// The prompt for the disk of a volume file that is missing.
#pragma once

// Asks for the disk of volume `number` (1-based). True to look again;
// false when the user stopped the installation: the run then ends with
// result 15, Cancel, and the installation aborted. A package without the
// prompt's text cannot ask: that counts as Cancel, so the stop question
// decides instead of an endless retry.
bool ask_for_disk(int number);
