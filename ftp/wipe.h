// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Secrets are overwritten before their memory is given back, so a password does not linger
// in freed heap blocks.

#include <string>

// Overwrites every byte the string holds, then empties it.
void WipeString(std::string& text);
