// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing an image in the format its path names, with options given explicitly rather than
// read from the library's process-wide variables, so that threads can save side by side.

#include "rastella/core/save_options.h"
#include "rastella/rastella.h"

namespace rastella {

// 1 when the file was written. 0 for a null image, a drawing (never written) or any failure;
// a failed write leaves no partial file under the name.
int SaveImage(HIMAGE image, const char* path, const CSaveOptions& options);

} // namespace rastella
