// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Binary PPM (P6, 8 bits a sample): the form an external renderer hands its pictures back in.

#include "platform/drawing/dib_section.h"
#include "rastella/kit/simple/byte_reader.h"

#include <memory>

// The picture as 24 bits, or null when bytes are not a complete 8-bit P6 picture.
std::unique_ptr<CDibSection> DecodePpm(CByteView bytes);
