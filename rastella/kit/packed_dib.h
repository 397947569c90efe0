// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Packed DIBs, the form pictures take in global memory and on the clipboard: a bitmap info
// header, optional colour masks, a colour table and the pixel rows, in one block.

#include "platform/drawing/dib_section.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Uncompressed 1, 4, 8, 16, 24 and 32-bit DIBs (colour masks for 16 and 32 bits), bottom-up or
// top-down. Palette pictures keep their palette; 16 and 32-bit ones become 24 bits. Null for
// anything else or for a block too short for what its header promises.
std::unique_ptr<CDibSection> ParsePackedDib(const std::uint8_t* bytes, std::size_t size) noexcept;
