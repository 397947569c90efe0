// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Desktop state that must be one per process: the system colours and the clipboard provider.
// platform/ is linked statically into librastella.so as well as into the programs, so each copy
// would otherwise keep its own. A program that links the object library platform_host defines
// GalvistaPlatformHost(); every copy of platform/ in the process, librastella's included, then
// uses that one instance. Without it (tests, tools without a GUI) each copy keeps its own.

#include "platform/dib_section.h"
#include "platform/win_types.h"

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

extern "C" CPlatformHost* GalvistaPlatformHost() __attribute__((weak));
