// The product's entry in the system's list of installed programs.
#pragma once

// Writes DisplayName and UninstallString (the uninstaller's path, quoted
// when it holds a space) under the Uninstall key of the product (named by
// the product entry record's product code when it gives one), when the language asks for it and
// names the product: for all users (HKEY_LOCAL_MACHINE) with MT_UNINSTALL_ALL_USERS or on Windows
// 9x, else for the current user, whose entry then replaces the two values
// of a same-named machine entry. A key that cannot be created under the
// machine falls back on the current user. Failures are silent. With a
// product entry record the key also gets the version, publisher, icon,
// links, folder, size, date, quiet command and NoModify/NoRepair; the
// uninstaller deletes the whole key, so these go with it.
void register_uninstall_entry();
