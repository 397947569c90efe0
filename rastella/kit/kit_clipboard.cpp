// SPDX-License-Identifier: GPL-3.0-or-later
// Copy and paste through the clipboard provider a GUI program installs; without one there is no
// clipboard.
#include "rastella/kit/kit.h"

#include "platform/drawing/gdi_clipboard.h"
#include "rastella/kit/kit_guard.h"
#include "rastella/kit/kit_image_object.h"

namespace {
// Pictures from the provider are outside data: only a consistent bitmap becomes an image.
bool Consistent(const CDibSection& picture) {
    const int bits = picture.BitsPerPixel();
    if (!DibSizeAcceptable(picture.Width(), picture.Height(), bits))
        return false;
    if (picture.bits.size() < picture.Stride() * static_cast<std::size_t>(picture.Height()))
        return false;
    return bits > 8 ? picture.palette.empty() : picture.palette.size() <= (std::size_t{1} << bits);
}
} // namespace

int ImgToClipboard(HIMAGE image) {
    return KitGuard(0, [&] {
        IClipboardProvider* provider = GetClipboardProvider();
        if (!image || !provider)
            return 0;
        const CDibSection* pixels = image->OwnSizePixels();
        return pixels && provider->SetPicture(*pixels) ? 1 : 0;
    });
}

HIMAGE ImgFromClipboard() {
    return KitGuard<HIMAGE>(nullptr, []() -> HIMAGE {
        IClipboardProvider* provider = GetClipboardProvider();
        if (!provider)
            return nullptr;
        std::unique_ptr<CDibSection> picture = provider->GetPicture();
        if (!picture || !Consistent(*picture))
            return nullptr;
        picture->nSelections = 0;
        return new CKitImage(std::move(picture));
    });
}
