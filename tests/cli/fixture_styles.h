// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Three small styles, one per layout, written into a folder as ###Frame, ###Index and
// ###Slide. Each names every placeholder of its layout, so a run exercises every link.

#include <string>

void WriteFixtureStyles(const std::string& folder);
