// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An open image of the kit (what HIMAGE points to). It is lazy: opening reads the header only;
// full-size pixels of the current page are decoded when first needed and can be released; a
// drawing at a smaller size may be served from a cheaper reduced decode instead.

#include "platform/drawing/dib_section.h"
#include "platform/drawing/gdi_objects.h"
#include "rastella/kit/codec_reader.h"

#include <memory>
#include <string>

struct CKitImage {
    // An image backed by a file's reader; nPages as the reader found them.
    CKitImage(std::unique_ptr<ICodecReader> reader, const CImageHeader& header);
    // An image of one page that owns its pixels and has no file behind it.
    explicit CKitImage(std::unique_ptr<CDibSection> pixels);

    // Header of the current page; for a page other than the first the reader tells nothing
    // until it is decoded, so that decodes it. Null when the page cannot be decoded.
    const CImageHeader* Header();
    const BITMAPINFOHEADER* Info();
    bool IsVector() const { return m_header.bVector; }
    // The file's colour profile could not be used: its pixels are shown as decoded.
    bool ProfileIgnored() const { return m_header.bProfileIgnored; }
    int PageCount() const { return m_nPageCount; }
    int Page() const { return m_nPage; }
    bool SelectPage(int page);

    // Full-size raster pixels of the current page, decoded on first use; null for a vector
    // image or pixels that cannot be decoded.
    const CDibSection* FullPixels();
    // Pixels to draw into a width x height rectangle: the full pixels when they are in memory or
    // needed, otherwise a reduced decode that still covers the rectangle. For a vector image a
    // rendering at exactly that size.
    const CDibSection* PixelsFor(int width, int height);
    // The conversion to sRGB still owed by pixels PixelsFor returned (a reduced decode left in
    // the file's colours); null when they are in sRGB already.
    const CSrgbConversion* ConversionOwedBy(const CDibSection* pixels) const;
    // The pixels that stand for the whole image at its own size: the full raster pixels, or a
    // vector image rendered at its nominal size.
    const CDibSection* OwnSizePixels();
    // Drops every decoded pixel that can be decoded again; false when the image has no file
    // behind it (its pixels are the only copy and stay).
    bool ReleasePixels();
    // The palette of a 1, 4 or 8-bit image, kept up to date with the current page.
    HPALETTE Palette();

    // Names the file behind the image (its path, size and modification time), so that a later
    // opening of the same file on the same thread can draw from this image's reduced decode.
    void SetDecodeKey(std::string key) { m_strDecodeKey = std::move(key); }

    // A new image holding the current page as 24 bits, made without decoding anything yet: it
    // takes over this image's file, pixels and decodes, and converts when its full pixels are
    // needed. This image is left empty and must be closed. Null, with this image untouched, for
    // a vector image or a page other than the first.
    std::unique_ptr<CKitImage> TakeAs24Bit();

  private:
    CKitImage() = default;
    void AdoptFullPixels(std::unique_ptr<CDibSection> pixels);

    std::unique_ptr<ICodecReader> m_pReader;
    CImageHeader m_header;    // of the current page once known
    CImageHeader m_firstPage; // as the reader described it when the file was opened
    bool m_bHeaderKnown = true;
    BITMAPINFOHEADER m_bmih{};
    int m_nPage = 0;
    int m_nPageCount = 1;
    std::unique_ptr<CDibSection> m_pPixels;
    std::shared_ptr<const CDibSection> m_pReduced;   // may be shared with the decode cache
    std::shared_ptr<const CDibSection> m_pRendering; // vector images: the last rendering
    // A device context may still hold the palette when the image goes.
    struct CPaletteRelease {
        void operator()(CPaletteObject* palette) const { ReleasePalette(palette); }
    };
    std::unique_ptr<CPaletteObject, CPaletteRelease> m_pPalette;
    std::string m_strDecodeKey; // empty: no file, or one that cannot be told apart
    bool m_bAs24Bit = false;    // full pixels are delivered as 24 bits
};
