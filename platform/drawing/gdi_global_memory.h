// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Movable global memory blocks, the carrier of packed DIBs (a header, a colour table and the
// pixels in one block). Blocks never move here; locking only counts.

#include "platform/drawing/win_types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040

struct CGlobalMemory {
    std::vector<std::uint8_t> m_arrBytes;
    int m_nLocks = 0;
};

// A zero-filled block of the given size (flags are accepted and make no difference); null when
// memory runs out or the size is 0.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
void* GlobalLock(HGLOBAL memory);
// TRUE while the block stays locked after this call.
BOOL GlobalUnlock(HGLOBAL memory);
std::size_t GlobalSize(HGLOBAL memory);
// Null on success, the block itself when it could not be freed.
HGLOBAL GlobalFree(HGLOBAL memory);
