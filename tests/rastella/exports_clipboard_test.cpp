// SPDX-License-Identifier: GPL-3.0-or-later
// Copy and paste through the clipboard provider a program installs: it reaches the copy of the
// platform code inside librastella.so as well, because this test program links platform_host.
#include "platform/drawing/gdi_clipboard.h"
#include "platform/drawing/gdi_global_memory.h"
#include "rastella/rastella.h"
#include "tests/platform/test_canvas.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {
class CMemoryClipboard : public IClipboardProvider {
  public:
    std::unique_ptr<CDibSection> GetPicture() override {
        return m_pPicture ? CopyDibSection(*m_pPicture) : nullptr;
    }
    bool SetPicture(const CDibSection& picture) override {
        m_pPicture = CopyDibSection(picture);
        return m_pPicture != nullptr;
    }
    std::unique_ptr<CDibSection> m_pPicture;
};

COLORREF Pattern(int x, int y) {
    return RGB(x * 30, y * 40, 99);
}

TEST(Clipboard, WithoutProviderThereIsNoClipboard) {
    SetClipboardProvider(nullptr);
    EXPECT_EQ(ImageFromClipboard(), nullptr);
    HIMAGE image = InitImageBmp(MakePicture(3, 2, Pattern).release());
    ImageToClipboard(image); // goes nowhere, harms nothing
    DeleteImage(image);
}

TEST(Clipboard, CopyThenPasteGivesTheSamePicture) {
    CMemoryClipboard clipboard;
    SetClipboardProvider(&clipboard);
    HIMAGE image = InitImageBmp(MakePicture(3, 2, Pattern).release());
    ImageToClipboard(image);
    DeleteImage(image);
    ASSERT_NE(clipboard.m_pPicture, nullptr);

    HIMAGE pasted = ImageFromClipboard();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(GetWidth(pasted), 3);
    EXPECT_EQ(GetHeight(pasted), 2);
    HBITMAP pixels = GetDib(pasted);
    ASSERT_NE(pixels, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(PixelOf(*pixels, x, y), Pattern(x, y));
    DeleteObject(pixels);
    DeleteImage(pasted);

    // A provider handing over an inconsistent bitmap gives no image.
    clipboard.m_pPicture->bits.resize(2);
    EXPECT_EQ(ImageFromClipboard(), nullptr);
    SetClipboardProvider(nullptr);
}

TEST(InitImageDib, ReadsAPackedDibFromGlobalMemory) {
    // 2 x 2, 24 bits, bottom-up: the first row in memory is the bottom one.
    const std::uint8_t header[40] = {40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
    const std::uint8_t rows[16] = {0,   0, 255, 0,   255, 0,   0, 0,  // bottom: red, green
                                   255, 0, 0,   255, 255, 255, 0, 0}; // top: blue, white
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof header + sizeof rows);
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(memory));
    std::memcpy(bytes, header, sizeof header);
    std::memcpy(bytes + sizeof header, rows, sizeof rows);
    GlobalUnlock(memory);

    HIMAGE image = InitImageDib(memory);
    GlobalFree(memory);
    ASSERT_NE(image, nullptr);
    CTestCanvas canvas(2, 2);
    ASSERT_EQ(DrawImage(image, canvas.Dc(), 0, 0, 2, 2, COLORONCOLOR), 1);
    EXPECT_EQ(canvas.Pixel(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Pixel(1, 0), RGB(255, 255, 255));
    EXPECT_EQ(canvas.Pixel(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(1, 1), RGB(0, 255, 0));
    DeleteImage(image);
}
} // namespace
