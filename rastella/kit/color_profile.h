// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colours taken to sRGB right after decoding. A picture that names its colours (an embedded ICC
// profile, or the primaries and transfer of a HEIF nclx box) is converted once, by the reader,
// so that every output (copies, thumbnails, previews) shows what the camera meant. A picture
// that names nothing, or names sRGB, is left exactly as decoded.

#include "platform/drawing/win_types.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// How the decoded pixels handed to a conversion are laid out.
enum class EColorLayout {
    kBgr,          // 3 bytes a pixel, blue first: a 24-bit DIB row
    kGrey,         // 1 byte a pixel
    kCmyk,         // 4 bytes a pixel, C M Y K, ink as a value (0 = none)
    kCmykInverted, // 4 bytes a pixel, Adobe's inverted CMYK (255 = none)
};

// One conversion to sRGB. Safe to use from several threads at once.
class CSrgbConversion {
  public:
    virtual ~CSrgbConversion() = default;
    virtual EColorLayout Layout() const = 0;
    // count pixels at in (in Layout()) to BGR at out; for kBgr in may equal out.
    virtual void ToBgr(const std::uint8_t* in, std::uint8_t* out, std::size_t count) const = 0;
    // Palette entries converted in place: each entry's blue, green and red for kBgr, its grey
    // level (taken from red) for kGrey. Other layouts leave the entries alone.
    virtual void ConvertPalette(RGBQUAD* entries, std::size_t count) const = 0;
};

enum class EColorVerdict {
    kAsDecoded, // no profile, or one that describes sRGB: nothing to do
    kConvert,   // pConversion takes the pixels to sRGB
    kRejected,  // a profile that cannot be used (damaged, or not for these pixels): the
                // picture is shown as decoded, and the caller may say so
};

struct CColorPlan {
    EColorVerdict eVerdict = EColorVerdict::kAsDecoded;
    std::shared_ptr<const CSrgbConversion> pConversion; // set for kConvert only
};

// The plan for pixels in `layout` that carry the ICC profile profile[0..size).
CColorPlan PlanFromIccProfile(const std::uint8_t* profile, std::size_t size, EColorLayout layout);

// The plan for RGB pixels (kBgr) whose colour is named by the code points of ISO/IEC 23091-2
// (as a HEIF nclx box gives them): colour primaries and transfer characteristics.
CColorPlan PlanFromNclx(int primaries, int transfer);

// The plan for grey pixels shown through a palette of greys: a Gray profile converts each level
// (a kGrey conversion), an RGB profile each level as (v, v, v) (a kBgr conversion). Either one's
// ConvertPalette takes the grey palette entries.
CColorPlan PlanForGreys(const std::uint8_t* profile, std::size_t size);

// count pixels of bytesPerPixel bytes each (3: B G R, 4: B G R A with alpha left alone) converted
// in place by a kBgr conversion, or by a kGrey one reading each pixel's red as its level.
void ConvertBgrPixels(const CSrgbConversion& conversion, std::uint8_t* pixels, std::size_t count,
                      int bytesPerPixel);
