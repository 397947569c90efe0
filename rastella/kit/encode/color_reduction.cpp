// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/encode/color_reduction.h"

#include "rastella/kit/encode/dib_rows.h"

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

int BitsForColours(int colours) {
    if (colours <= 2)
        return 1;
    return colours <= 16 ? 4 : 8;
}

} // namespace

std::unique_ptr<CDibSection> ReduceColors(const CDibSection& image, int colours, int options) {
    if (colours < 2 || colours > 256 || image.Width() <= 0 || image.Height() <= 0)
        return nullptr;
    const int bits = BitsForColours(colours);
    auto reduced = CreateDibSection(image.Width(), image.Height(), bits);
    if (!reduced)
        return nullptr;
    reduced->bmih.biXPelsPerMeter = image.bmih.biXPelsPerMeter;
    reduced->bmih.biYPelsPerMeter = image.bmih.biYPelsPerMeter;

    const auto width = static_cast<std::size_t>(image.Width());
    const auto height = static_cast<std::size_t>(image.Height());
    std::vector<std::uint8_t> rgba(width * height * 4);
    std::vector<void*> rgbaRows(height);
    for (std::size_t y = 0; y < height; ++y) {
        rgbaRows[y] = rgba.data() + y * width * 4;
        ReadRowRgba(image, static_cast<int>(y), static_cast<std::uint8_t*>(rgbaRows[y]));
    }

    LiqAttrPtr attr(liq_attr_create());
    if (!attr || liq_set_max_colors(attr.get(), colours) != LIQ_OK)
        return nullptr;
    LiqImagePtr source(
        liq_image_create_rgba_rows(attr.get(), rgbaRows.data(), image.Width(), image.Height(), 0));
    if (!source)
        return nullptr;
    liq_result* rawResult = nullptr;
    if (liq_image_quantize(source.get(), attr.get(), &rawResult) != LIQ_OK)
        return nullptr;
    LiqResultPtr result(rawResult);
    liq_set_dithering_level(result.get(), options != 0 ? 1.0f : 0.0f);

    // 8-bit rows take the indices in place; narrower depths are packed from a byte per pixel.
    std::vector<std::uint8_t> indices(bits == 8 ? 0 : width * height);
    std::vector<unsigned char*> indexRows(height);
    for (std::size_t y = 0; y < height; ++y)
        indexRows[y] = bits == 8 ? reduced->Row(static_cast<int>(y)) : indices.data() + y * width;
    if (liq_write_remapped_image_rows(result.get(), source.get(), indexRows.data()) != LIQ_OK)
        return nullptr;
    if (bits != 8) {
        for (std::size_t y = 0; y < height; ++y) {
            std::uint8_t* row = reduced->Row(static_cast<int>(y));
            for (std::size_t x = 0; x < width; ++x)
                SetPaletteIndex(row, static_cast<int>(x), bits, indexRows[y][x]);
        }
    }

    const liq_palette* palette = liq_get_palette(result.get());
    reduced->palette.resize(palette->count);
    for (unsigned i = 0; i < palette->count; ++i) {
        const liq_color& c = palette->entries[i];
        reduced->palette[i] = RGBQUAD{c.b, c.g, c.r, 0};
    }
    reduced->bmih.biClrUsed = palette->count;
    return reduced;
}
