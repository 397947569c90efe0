// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Owners for the device contexts, bitmaps, pens and brushes the transforms make, so that every
// path releases them, and a guard that undoes a selection before its context or object goes.

#include "platform/drawing/gdi_device_context.h"
#include "platform/drawing/gdi_objects.h"

#include <memory>

namespace rastella {

struct CDcDeleter {
    void operator()(HDC dc) const noexcept { DeleteDC(dc); }
};
struct CGdiObjectDeleter {
    template <typename T> void operator()(T* object) const noexcept { DeleteObject(object); }
};

using CDcPtr = std::unique_ptr<CDeviceContext, CDcDeleter>;
using CBitmapPtr = std::unique_ptr<CDibSection, CGdiObjectDeleter>;
using CPenPtr = std::unique_ptr<CPenObject, CGdiObjectDeleter>;
using CBrushPtr = std::unique_ptr<CBrushObject, CGdiObjectDeleter>;

inline CDcPtr NewMemoryDc() {
    return CDcPtr(CreateCompatibleDC(nullptr));
}

// Selects a bitmap, pen or brush into a context until the guard ends, then puts back what was
// selected before.
template <typename T> class CSelection {
  public:
    CSelection(HDC dc, T* object) : m_dc(dc), m_pPrevious(SelectObject(dc, object)) {}
    ~CSelection() { SelectObject(m_dc, m_pPrevious); }
    CSelection(const CSelection&) = delete;
    CSelection& operator=(const CSelection&) = delete;

  private:
    HDC m_dc;
    T* m_pPrevious;
};

} // namespace rastella
