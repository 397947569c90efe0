// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a picture to a file in the format its extension names, honouring the option block.

#include "platform/drawing/dib_section.h"
#include "rastella/kit/encode/option_block.h"

#include <string>

// OVERWRITE = OFF refuses to replace an existing file; ON, or no OVERWRITE line at all, replaces
// it. APPEND = ON on a TIFF or GIF adds the picture as a new page or frame of an existing file of
// that name (a missing file is simply created); extending a file is not replacing it, so
// OVERWRITE does not stop an append. Nothing is ever half-written under the target
// name: the file is built beside it and renamed into place, and a failure leaves the old file
// (or no file) as it was. False for an unknown extension, a malformed picture or any failure.
bool WriteImageFile(const std::string& path, const CDibSection& image, const COptionBlock& options);
