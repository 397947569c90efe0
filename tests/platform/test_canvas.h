// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing helpers of the platform and imaging tests: a memory device context over a surface,
// pictures made to order and pixel comparisons.

#include "platform/drawing/dib_section.h"
#include "platform/drawing/gdi_device_context.h"

#include <functional>
#include <memory>

// A memory device context with its own surface selected, filled with one colour.
class CTestCanvas {
  public:
    CTestCanvas(int width, int height, int bits = 24, COLORREF fill = RGB(1, 2, 3));
    ~CTestCanvas();
    CTestCanvas(const CTestCanvas&) = delete;
    CTestCanvas& operator=(const CTestCanvas&) = delete;

    HDC Dc() const { return m_dc; }
    CDibSection& Surface() { return *m_pSurface; }
    COLORREF Pixel(int x, int y) const;

  private:
    HDC m_dc;
    std::unique_ptr<CDibSection> m_pSurface;
};

// A 24-bit picture whose pixel (x, y) has the colour color(x, y).
std::unique_ptr<CDibSection> MakePicture(int width, int height,
                                         const std::function<COLORREF(int, int)>& color);
COLORREF PixelOf(const CDibSection& dib, int x, int y);

// Mean absolute difference per channel between two equally sized 24 or 32-bit surfaces.
double MeanDifference(const CDibSection& a, const CDibSection& b);
