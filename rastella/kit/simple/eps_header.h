// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an EPS file says about itself: where its PostScript lies (all of the file, or the section
// a DOS EPS binary header names) and the bounding box of the drawing, in points.

#include "rastella/kit/simple/byte_reader.h"

#include <cstdint>
#include <optional>

struct CEpsSection {
    std::uint64_t nOffset = 0;
    std::uint64_t nLength = 0;
};

struct CEpsBounds {
    double fLeft = 0, fBottom = 0, fRight = 0, fTop = 0;
    double Width() const { return fRight - fLeft; }
    double Height() const { return fTop - fBottom; }
};

// How many bytes at each end of the PostScript are searched for the bounding box.
constexpr std::size_t kEpsCommentBytes = 64 * 1024;

// The PostScript of the file whose first bytes are head. Null when the file is not EPS: neither
// a DOS EPS binary header whose section lies inside the file, nor text whose first line is an
// EPSF version line.
std::optional<CEpsSection> FindEpsPostScript(CByteView head, std::uint64_t fileSize);

// True when text (the start of the PostScript) begins with an EPSF version line.
bool StartsAsEps(CByteView text);

enum class EEpsBoxSearch { Found, AtEnd, Missing };

// Looks for "%%BoundingBox:" in the header comments at the start of the PostScript, or with
// lastOne in the trailer at its end (the last one there counts). A box that is not four numbers
// enclosing some area counts as missing.
EEpsBoxSearch FindEpsBoundingBox(CByteView text, bool lastOne, CEpsBounds& bounds);
