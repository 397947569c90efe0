// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One writer per format. Each writes one picture to a descriptor open for reading and writing
// (which stays the caller's) and returns false when the picture cannot be written; it honours
// the options that mean something for its format and ignores the rest.

#include "platform/drawing/dib_section.h"
#include "rastella/kit/encode/option_block.h"

// 1, 4 and 8 bits with their palette, anything else as 24 bits. No options.
bool WriteBmp(int fd, const CDibSection& image);
// LOSSY_QUALITY (75 when absent); COMPRESS = ON (also when absent) optimises the Huffman tables.
bool WriteJpeg(int fd, const CDibSection& image, const COptionBlock& options);
// PNG_FILTER NONE / SUB / UP / AVERAGE / PAETH; PNG_COMPRESS NONE / AVERAGE / MAXIMUM. Palette
// pictures stay palette PNGs.
bool WritePng(int fd, const CDibSection& image, const COptionBlock& options);
// GIF_INTERLACE = ON writes the frame interlaced. appendTo names an existing GIF whose frames
// and extensions are copied first, as stored (APPEND), or is null. Direct colour is reduced to
// 256 colours with error diffusion. COMPRESS means nothing here: GIF is always compressed.
bool WriteGif(int fd, const CDibSection& image, const COptionBlock& options, const char* appendTo);
// LOSSY_QUALITY (75 when absent), lossy. Palette pictures are widened to 24 bits first; 32-bit
// pictures are taken as opaque, as by the JPEG writer.
bool WriteWebp(int fd, const CDibSection& image, const COptionBlock& options);
// TIFF_COMPRESS LZW (also when absent or unknown) / PACKBITS / MODCCITT / GROUP3 / GROUP4; the
// three fax schemes only for a black-and-white one-bit picture, anything else falls back to LZW
// rather than lose its colours. COMPRESS = OFF writes no compression whatever scheme is named.
// TIFF_COLORMODEL CMYK writes inks (photometric separated); otherwise palette pictures keep
// their palette, black-and-white ones are written bilevel and direct colour as RGB.
// TIFF_FILLORDER 2 reverses the bit order of bilevel pictures only. TIFF_ARTIST and
// TIFF_COPYRIGHT become their tags when not empty. With append, fd already holds an existing
// TIFF and the picture becomes a new last page.
bool WriteTiff(int fd, const CDibSection& image, const COptionBlock& options, bool append);
