// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and closing images: from files (the format is recognised by content), from packed DIB
// memory and from bitmaps.
#include "rastella/kit/kit.h"

#include "platform/drawing/gdi_global_memory.h"
#include "rastella/kit/decode_cache.h"
#include "rastella/kit/kit_guard.h"
#include "rastella/kit/kit_image_object.h"
#include "rastella/kit/packed_dib.h"

#include <memory>
#include <string>

namespace {
using ReaderFactory = std::unique_ptr<ICodecReader> (*)(const std::string&);

// Tried in turn. TGA has no signature, so its reader goes last; it also wants the extension.
constexpr ReaderFactory g_arrReaders[] = {
    OpenJpegReader, OpenPngReader, OpenGifReader, OpenTiffReader, OpenWebpReader,
    OpenHeifReader, OpenBmpReader, OpenPcxReader, OpenEpsReader,  OpenTgaReader};

bool HeaderSane(const CImageHeader& header) {
    return WithinPixelLimit(header.nWidth, header.nHeight) && header.nPages > 0;
}
} // namespace

int ImgInit() {
    return 1;
}

HIMAGE ImgOpenSolo(const char* path, void* /*reserved*/) {
    return KitGuard<HIMAGE>(nullptr, [&]() -> HIMAGE {
        if (!path || !*path)
            return nullptr;
        const std::string file(path);
        for (ReaderFactory open : g_arrReaders) {
            std::unique_ptr<ICodecReader> reader = open(file);
            CImageHeader header;
            if (reader && reader->ReadHeader(header) && HeaderSane(header)) {
                auto image = std::make_unique<CKitImage>(std::move(reader), header);
                image->SetDecodeKey(DecodeKeyOf(file));
                return image.release();
            }
        }
        return nullptr;
    });
}

HIMAGE ImgFromDIB(HGLOBAL packedDib) {
    return KitGuard<HIMAGE>(nullptr, [&]() -> HIMAGE {
        if (!packedDib)
            return nullptr;
        const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(packedDib));
        std::unique_ptr<CDibSection> pixels = ParsePackedDib(bytes, GlobalSize(packedDib));
        GlobalUnlock(packedDib);
        return pixels ? new CKitImage(std::move(pixels)) : nullptr;
    });
}

HIMAGE ImgFromDIBSection(HBITMAP dibSection) {
    if (!dibSection || dibSection->Width() <= 0 || dibSection->Height() <= 0)
        return nullptr;
    std::unique_ptr<CDibSection> owned(dibSection);
    try {
        return new CKitImage(std::move(owned));
    } catch (...) {
        // The bitmap stays the caller's when no image could be made of it.
        (void)owned.release();
        return nullptr;
    }
}

int ImgClose(HIMAGE image) {
    if (!image)
        return 0;
    delete image;
    return 1;
}
