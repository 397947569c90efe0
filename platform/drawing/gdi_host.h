// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Desktop state that must be one per process: the system colours and the clipboard provider.
// Programs reach platform/ through librastella_core.so, which librastella.so links as well,
// so the process holds one instance.

#include "platform/drawing/dib_section.h"
#include "platform/drawing/win_types.h"

#include <array>
#include <atomic>
#include <memory>

// What a GUI program offers the imaging kit for copy and paste. Pictures are 1, 4 or 8 bits with
// a palette, or 24 or 32 bits.
class IClipboardProvider {
  public:
    virtual ~IClipboardProvider() = default;
    // A copy of the picture on the clipboard, or null when there is none.
    virtual std::unique_ptr<CDibSection> GetPicture() = 0;
    // Puts a copy of the picture on the clipboard; false when that failed.
    virtual bool SetPicture(const CDibSection& picture) = 0;
};

constexpr int kSysColorCount = 31;

struct CPlatformHost {
    CPlatformHost();
    std::array<std::atomic<COLORREF>, kSysColorCount> m_arrSysColors;
    std::atomic<IClipboardProvider*> m_pClipboard{nullptr};
};

CPlatformHost& PlatformHost();
