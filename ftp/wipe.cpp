// SPDX-License-Identifier: GPL-3.0-or-later
#include "ftp/wipe.h"

#include <string.h>

void WipeString(std::string& text) {
    // explicit_bzero is not optimised away, unlike a memset before the buffer dies.
    explicit_bzero(text.data(), text.capacity());
    text.clear();
}
