// The programs that come with the builder (engine, uninstaller, UI driver),
// found from where the running builder lies.
#pragma once
#include <string>

namespace orvex::build::host {

// `name` beside the running builder, in its build tree's windows/ folder or
// in the installed share folder (../share/orvex/); the path beside the
// builder when none holds it.
std::string own_program(const char* name);

}  // namespace orvex::build::host
