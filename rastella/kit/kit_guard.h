// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Kit operations never let an exception escape: whatever goes wrong inside becomes the
// operation's neutral result.

#include <utility>

template <typename R, typename F> R KitGuard(R failure, F&& body) noexcept {
    try {
        return std::forward<F>(body)();
    } catch (...) {
        return failure;
    }
}
