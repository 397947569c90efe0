// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/program_info.h"
#include "galvista_version.h"

#include <cstdio>

// Packs minor and patch into one three-digit field, so 3, 7 and 5 give "3.705".
std::string ProgramVersionText() {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%03d", GALVISTA_VERSION_MAJOR,
                  GALVISTA_VERSION_MINOR * 100 + GALVISTA_VERSION_PATCH);
    return text;
}
