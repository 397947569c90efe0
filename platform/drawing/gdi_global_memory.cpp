// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drawing/gdi_global_memory.h"

#include <new>
#include <stdexcept>

// Hands out zero-filled memory blocks as heap objects that keep their bytes in a vector.
// GlobalAlloc sizes the vector once and nothing here resizes it, so each GlobalLock of a block
// gives the same address.
HGLOBAL GlobalAlloc(UINT /*flags*/, std::size_t bytes) {
    if (bytes == 0)
        return nullptr;
    try {
        auto* memory = new CGlobalMemory;
        try {
            memory->m_arrBytes.assign(bytes, 0);
        } catch (...) {
            // The object already exists when assign throws, so it is deleted before the outer
            // handlers turn the exception into null.
            delete memory;
            throw;
        }
        return memory;
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

void* GlobalLock(HGLOBAL memory) {
    if (!memory)
        return nullptr;
    ++memory->m_nLocks;
    return memory->m_arrBytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) {
    if (!memory || memory->m_nLocks == 0)
        return FALSE;
    // After two locks, the first unlock gives TRUE and the second FALSE, so FALSE is also the
    // normal end.
    return --memory->m_nLocks > 0 ? TRUE : FALSE;
}

std::size_t GlobalSize(HGLOBAL memory) {
    return memory ? memory->m_arrBytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    delete memory;
    return nullptr;
}
