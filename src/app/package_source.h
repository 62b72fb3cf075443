// The file a run reads its package from: a file on a disk, never a device,
// a pipe or a folder (the own image, or what /S names, which /B resumes
// from). An engine whose file carries a
// certificate table (a signed setup, or the temporary copy it made of
// itself, which keeps its header) reads only its own package: /S is taken
// only when the file it names begins with the whole of the engine's own
// file, byte for byte. So the copy (the engine and the chunks) accepts the
// setup file it came from, and a signed setup accepts another copy of
// itself, never another package. Unsigned engines take /S as it is.
#pragma once

// True when the run may read its package from source_path. When a signed
// setup that carries its data names another file, that file stays open
// (no one may write it) in source_guard until release_run_state; a copy
// does not hold it, so that the disk it lies on can be changed.
bool package_source_accepted();
