// Fonts the package describes field for field as a LOGFONTA.
#pragma once
#include <windows.h>

#include "package/header_records.h"

// The font, or null when it cannot be made.
HFONT create_package_font(const HeaderFont& font);
