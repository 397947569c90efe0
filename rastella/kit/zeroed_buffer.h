// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Zero-filled buffers from calloc. The pages of a large one are zero without being touched, so a
// file far shorter than its header claims still costs little memory, and whatever a damaged file
// leaves unfilled reads as zero instead of carrying earlier heap contents into a picture.

#include <cstddef>
#include <cstdlib>
#include <memory>

struct CFreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

template <class T> using ZeroedBuffer = std::unique_ptr<T[], CFreeDeleter>;

// Null when the memory cannot be had.
template <class T> ZeroedBuffer<T> AllocateZeroed(std::size_t count) {
    return ZeroedBuffer<T>(static_cast<T*>(std::calloc(count > 0 ? count : 1, sizeof(T))));
}
