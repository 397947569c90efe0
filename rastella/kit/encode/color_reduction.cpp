// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/encode/color_reduction.h"

#include "rastella/kit/encode/dib_rows.h"
#include "rastella/kit/encode/palette_lookup.h"

#include <algorithm>
#include <libimagequant.h>
#include <vector>

namespace {

struct CLiqDeleter {
    void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
    void operator()(liq_image* image) const { liq_image_destroy(image); }
    void operator()(liq_result* result) const { liq_result_destroy(result); }
};
using LiqAttrPtr = std::unique_ptr<liq_attr, CLiqDeleter>;
using LiqImagePtr = std::unique_ptr<liq_image, CLiqDeleter>;
using LiqResultPtr = std::unique_ptr<liq_result, CLiqDeleter>;

// Above this many pixels the palette is chosen from an even sample of them: a photo's colours
// are all well represented in a few million pixels, and the choice costs time per pixel.
constexpr std::size_t kPaletteSamplePixels = 3'000'000;

int BitsForColours(int colours) {
    if (colours <= 2)
        return 1;
    return colours <= 16 ? 4 : 8;
}

// The palette libimagequant chooses for the picture (or an even sample of it); empty on failure.
std::vector<CPaletteLookup::CColor> ChoosePalette(const CDibSection& image, int colours) {
    const std::size_t pixels = static_cast<std::size_t>(image.Width()) * image.Height();
    int step = 1;
    while (pixels / (static_cast<std::size_t>(step) * step) > kPaletteSamplePixels)
        ++step;
    const int width = (image.Width() + step - 1) / step;
    const int height = (image.Height() + step - 1) / step;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image.Width()) * 4);
    std::vector<void*> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        auto* out = rgba.data() + static_cast<std::size_t>(y) * width * 4;
        rows[static_cast<std::size_t>(y)] = out;
        ReadRowRgba(image, y * step, step == 1 ? out : row.data());
        if (step > 1)
            for (int x = 0; x < width; ++x)
                std::copy_n(row.data() + static_cast<std::size_t>(x) * step * 4, 4, out + x * 4);
    }

    LiqAttrPtr attr(liq_attr_create());
    // Speed 7 skips refinement passes that, measured on photos, buy almost nothing once the
    // pixels are mapped by this file's own code; from 8 on, colours would lose their lowest bit.
    if (!attr || liq_set_max_colors(attr.get(), colours) != LIQ_OK ||
        liq_set_speed(attr.get(), 7) != LIQ_OK)
        return {};
    LiqImagePtr sample(liq_image_create_rgba_rows(attr.get(), rows.data(), width, height, 0));
    liq_result* raw = nullptr;
    if (!sample || liq_image_quantize(sample.get(), attr.get(), &raw) != LIQ_OK)
        return {};
    LiqResultPtr result(raw);
    const liq_palette* palette = liq_get_palette(result.get());
    std::vector<CPaletteLookup::CColor> colors;
    for (unsigned i = 0; i < palette->count; ++i)
        colors.push_back({palette->entries[i].r, palette->entries[i].g, palette->entries[i].b});
    return colors;
}

// Each pixel becomes its nearest palette colour.
void MapNearest(const CDibSection& image, CPaletteLookup& lookup, CDibSection& out) {
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(image.Width()) * 3);
    for (int y = 0; y < image.Height(); ++y) {
        ReadRowBgr(image, y, bgr.data());
        std::uint8_t* row = out.Row(y);
        for (int x = 0; x < image.Width(); ++x) {
            const std::uint8_t* p = bgr.data() + static_cast<std::size_t>(x) * 3;
            SetPaletteIndex(row, x, out.BitsPerPixel(), lookup.Nearest(p[2], p[1], p[0]));
        }
    }
}

// Floyd-Steinberg error diffusion, alternating the direction of each row so that the error does
// not drift one way. Seven eighths of each pixel's error are carried on: the full error builds up
// into visible noise in busy parts of a photo, and this keeps the gradients smooth without it.
// Errors are kept in 128ths (sixteenths of eighths) to lose nothing to rounding.
void MapDiffused(const CDibSection& image, CPaletteLookup& lookup, CDibSection& out) {
    const int width = image.Width();
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(width) * 3);
    // One spare pixel at either end takes the error that falls off the row.
    std::vector<int> errorThis((static_cast<std::size_t>(width) + 2) * 3, 0);
    std::vector<int> errorNext(errorThis.size(), 0);
    for (int y = 0; y < image.Height(); ++y) {
        ReadRowBgr(image, y, bgr.data());
        std::fill(errorNext.begin(), errorNext.end(), 0);
        std::uint8_t* row = out.Row(y);
        const bool backwards = y % 2 != 0;
        for (int k = 0; k < width; ++k) {
            const int x = backwards ? width - 1 - k : k;
            const std::size_t here = static_cast<std::size_t>(x + 1) * 3;
            const std::size_t ahead = backwards ? here - 3 : here + 3;
            const std::size_t behind = backwards ? here + 3 : here - 3;
            int wanted[3];
            for (int ch = 0; ch < 3; ++ch)
                wanted[ch] = std::clamp(bgr[static_cast<std::size_t>(x) * 3 + ch] +
                                            ((errorThis[here + ch] + 64) >> 7),
                                        0, 255);
            const int index = lookup.NearestOfCube(wanted[2], wanted[1], wanted[0]);
            SetPaletteIndex(row, x, out.BitsPerPixel(), index);
            const CPaletteLookup::CColor& got = lookup.Color(index);
            const int error[3] = {wanted[0] - got.b, wanted[1] - got.g, wanted[2] - got.r};
            for (int ch = 0; ch < 3; ++ch) {
                errorThis[ahead + ch] += error[ch] * (7 * 7);
                errorNext[behind + ch] += error[ch] * (3 * 7);
                errorNext[here + ch] += error[ch] * (5 * 7);
                errorNext[ahead + ch] += error[ch] * 7;
            }
        }
        std::swap(errorThis, errorNext);
    }
}

} // namespace

std::unique_ptr<CDibSection> ReduceColors(const CDibSection& image, int colours, int options) {
    if (colours < 2 || colours > 256 || image.Width() <= 0 || image.Height() <= 0)
        return nullptr;
    auto reduced = CreateDibSection(image.Width(), image.Height(), BitsForColours(colours));
    if (!reduced)
        return nullptr;
    std::vector<CPaletteLookup::CColor> palette = ChoosePalette(image, colours);
    if (palette.empty())
        return nullptr;
    reduced->bmih.biXPelsPerMeter = image.bmih.biXPelsPerMeter;
    reduced->bmih.biYPelsPerMeter = image.bmih.biYPelsPerMeter;
    reduced->bmih.biClrUsed = static_cast<DWORD>(palette.size());
    for (const auto& c : palette)
        reduced->palette.push_back(
            RGBQUAD{static_cast<BYTE>(c.b), static_cast<BYTE>(c.g), static_cast<BYTE>(c.r), 0});
    CPaletteLookup lookup(std::move(palette));
    if (options != 0)
        MapDiffused(image, lookup, *reduced);
    else
        MapNearest(image, lookup, *reduced);
    return reduced;
}
