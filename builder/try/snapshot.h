// A snapshot of the sandbox's Windows: every file and folder of drive C
// (read on the host) and the registry's HKLM and HKCU (exported by regedit).
#pragma once
#include <string>

#include "try/changes.h"
#include "try/sandbox.h"

namespace orvex::build {

bool take_snapshot(Sandbox& sandbox, Snapshot* snapshot, std::string* error);

// A host path as Wine names it (drive Z: is the host's root), in the
// programs' code page; false when it does not fit it, or holds a quote or
// a control character, which no Windows name holds.
bool windows_path(const std::string& host_path, std::string* path);

// Where a "C:\..." path of a snapshot lies on the host.
std::string host_path(const Sandbox& sandbox, const std::string& drive_c_path);

}  // namespace orvex::build
