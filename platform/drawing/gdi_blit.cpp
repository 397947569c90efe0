// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drawing/gdi_blit.h"

#include "platform/drawing/gdi_resample.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
// Copies pixels between the bitmaps of two device contexts, one to one or scaled. Both calls
// reject unusable arguments first, treat an empty area as done, and read from a snapshot when
// source and target are the same bitmap. BitBlt clips the rectangle itself and copies whole rows
// when the depths match; other depths and all scaling go through ResampleDib, which StretchBlt
// gives a filter chosen by the target's stretch mode.
bool TargetUsable(HDC dc) {
    return dc && dc->m_pBitmap &&
           (dc->m_pBitmap->BitsPerPixel() == 24 || dc->m_pBitmap->BitsPerPixel() == 32);
}
} // namespace

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
    if (rop != SRCCOPY || !TargetUsable(target) || !source || !source->m_pBitmap)
        return FALSE;
    // Negative sizes count as nothing to copy here, while StretchBlt refuses them.
    if (width <= 0 || height <= 0)
        return TRUE;
    const CDibSection& from = *source->m_pBitmap;
    CDibSection& to = *target->m_pBitmap;
    // Clip to both bitmaps, moving source and target edges together.
    long long left = std::max<long long>({0, x, static_cast<long long>(x) - sourceX});
    // The third bound is where source row 0 lands on the target: y = 10 with sourceY = -5 gives
    // 15, so the five rows that lie above the source are skipped.
    long long top = std::max<long long>({0, y, static_cast<long long>(y) - sourceY});
    long long right = std::min<long long>({static_cast<long long>(x) + width, to.Width(),
                                           static_cast<long long>(x) + from.Width() - sourceX});
    long long bottom = std::min<long long>({static_cast<long long>(y) + height, to.Height(),
                                            static_cast<long long>(y) + from.Height() - sourceY});
    if (left >= right || top >= bottom)
        return TRUE;
    // How far clipping moved the corner; the source start moves by the same amount. With x = -3
    // and sourceX = 0, left is 0 and dx is 3, so reading begins at source column 3.
    const int dx = static_cast<int>(left - x);
    const int dy = static_cast<int>(top - y);
    const int w = static_cast<int>(right - left);
    const int h = static_cast<int>(bottom - top);
    // Same bitmap on both sides: copy through a snapshot so overlapping areas come out right.
    std::unique_ptr<CDibSection> snapshot;
    // When the copy cannot be made, the call ends before any target pixel has changed.
    if (&from == &to && !(snapshot = CopyDibSection(from)))
        return FALSE;
    const CDibSection& src = snapshot ? *snapshot : from;
    // TargetUsable let only 24 and 32 bits through, so equal depths mean 3 or 4 whole bytes per
    // pixel and memcpy can start at any column.
    if (src.BitsPerPixel() == to.BitsPerPixel()) {
        const std::size_t bytes = static_cast<std::size_t>(to.BitsPerPixel() / 8);
        for (int row = 0; row < h; ++row)
            std::memcpy(to.Row(static_cast<int>(top) + row) + left * bytes,
                        src.Row(sourceY + dy + row) + (sourceX + dx) * bytes, w * bytes);
        return TRUE;
    }
    // Other depths: a one-to-one resample converts pixel formats exactly.
    const CSourceWindow window{static_cast<double>(sourceX + dx), static_cast<double>(sourceY + dy),
                               static_cast<double>(w), static_cast<double>(h)};
    const RECT rect{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                    static_cast<LONG>(bottom)};
    return ResampleDib(src, window, to, rect, rect, EResampleFilter::Nearest) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop) {
    if (rop != SRCCOPY || !TargetUsable(target) || !source || !source->m_pBitmap || width < 0 ||
        height < 0 || sourceWidth < 0 || sourceHeight < 0)
        return FALSE;
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0)
        return TRUE;
    // Neither rectangle is clipped here, unlike in BitBlt; both go on as the caller gave them.
    const CSourceWindow window{static_cast<double>(sourceX), static_cast<double>(sourceY),
                               static_cast<double>(sourceWidth), static_cast<double>(sourceHeight)};
    const RECT rect{x, y, static_cast<LONG>(static_cast<long long>(x) + width),
                    static_cast<LONG>(static_cast<long long>(y) + height)};
    const EResampleFilter filter =
        target->m_nStretchMode == HALFTONE ? EResampleFilter::Smooth : EResampleFilter::Nearest;
    // Scaling within one bitmap could read pixels it had already overwritten, so that case reads
    // from a copy.
    std::unique_ptr<CDibSection> snapshot;
    if (source->m_pBitmap == target->m_pBitmap && !(snapshot = CopyDibSection(*source->m_pBitmap)))
        return FALSE;
    const CDibSection& src = snapshot ? *snapshot : *source->m_pBitmap;
    return ResampleDib(src, window, *target->m_pBitmap, rect, rect, filter) ? TRUE : FALSE;
}
