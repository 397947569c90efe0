// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The item structure of a HEIF file, read from its meta box before libheif is given the file.
// libheif trusts what an item declares (its ispe size, its number of items, the length of a
// colour profile) and pays for it before the kit could refuse: what the kit refuses on sight is
// found here, in one linear walk.

#include <cstdint>
#include <optional>
#include <string>

struct CHeifSurvey {
    // The most items any item box describes (information, locations, property associations,
    // references): libheif's time grows with the square of it.
    std::uint64_t nItems = 0;
    // Bytes of the largest ICC profile in a colr box.
    std::uint64_t nLargestProfile = 0;
    // Every HEVC and AV1 configuration says 8-bit 4:2:0, and there is one.
    bool bCoded8Bit420 = false;
    // Every HEVC item codes no more than its ispe declares (every sequence header, in its
    // configuration and in its data); every grid and overlay builds an output of its ispe, and
    // no tile is larger than its grid beyond a writer's usual tile size.
    bool bSizesAgree = false;
};

// Null when the file has no meta box that can be read whole.
std::optional<CHeifSurvey> SurveyHeifFile(const std::string& path);
