// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/kit_image.h"

#include "rastella/kit/kit_image_object.h"

#include "rastella/kit/decode_cache.h"
#include "rastella/kit/encode/dib_rows.h"

#include <algorithm>

namespace {
// Size, depth and colour count come from the pixels; everything else, such as the page count and
// the vector flag, is kept from base.
CImageHeader HeaderOf(const CDibSection& pixels, const CImageHeader& base) {
    CImageHeader header = base;
    header.nWidth = pixels.Width();
    header.nHeight = pixels.Height();
    header.nBitsPerPixel = pixels.BitsPerPixel();
    header.nColorsUsed = pixels.BitsPerPixel() <= 8 ? static_cast<int>(pixels.palette.size()) : 0;
    return header;
}

std::vector<PALETTEENTRY> PaletteEntries(const CDibSection& pixels) {
    std::vector<PALETTEENTRY> entries;
    entries.reserve(pixels.palette.size());
    for (const RGBQUAD& c : pixels.palette)
        entries.push_back(PALETTEENTRY{c.rgbRed, c.rgbGreen, c.rgbBlue, 0});
    return entries;
}
} // namespace

// m_firstPage keeps the reader's header so that SelectPage can restore it on the way back to page
// 0. A header that gives no pages still counts as one.
CKitImage::CKitImage(std::unique_ptr<ICodecReader> reader, const CImageHeader& header)
    : m_pReader(std::move(reader)), m_header(header), m_firstPage(header),
      m_nPageCount(std::max(1, header.nPages)) {}

// The header must be taken from the pixels before they are moved, so m_header has to stay declared
// ahead of m_pPixels.
CKitImage::CKitImage(std::unique_ptr<CDibSection> pixels)
    : m_header(HeaderOf(*pixels, CImageHeader{})), m_firstPage(m_header),
      m_pPixels(std::move(pixels)) {}

// A page the reader did not describe gets its header from a full decode, so this call can be
// costly, and it gives null when that decode fails.
const CImageHeader* CKitImage::Header() {
    if (!m_bHeaderKnown && !FullPixels())
        return nullptr;
    return &m_header;
}

// The block belongs to the image and is rewritten by the next call, so a pointer kept from an
// earlier call then shows the new values.
const BITMAPINFOHEADER* CKitImage::Info() {
    const CImageHeader* header = Header();
    if (!header)
        return nullptr;
    m_bmih = BITMAPINFOHEADER{};
    m_bmih.biSize = sizeof(BITMAPINFOHEADER);
    m_bmih.biWidth = header->nWidth;
    m_bmih.biHeight = header->nHeight;
    m_bmih.biPlanes = 1;
    m_bmih.biBitCount = static_cast<WORD>(header->nBitsPerPixel);
    m_bmih.biCompression = BI_RGB;
    m_bmih.biSizeImage = static_cast<DWORD>(
        CDibSection::StrideFor(header->nWidth, header->nBitsPerPixel) * header->nHeight);
    m_bmih.biClrUsed = static_cast<DWORD>(header->nColorsUsed);
    return &m_bmih;
}

// Only page 0 has a header ready. For another page m_header holds the previous page's values until
// AdoptFullPixels replaces them, so readers of the size go through Header().
bool CKitImage::SelectPage(int page) {
    if (page < 0 || page >= m_nPageCount)
        return false;
    if (page == m_nPage)
        return true;
    ReleasePixels();
    m_nPage = page;
    m_bHeaderKnown = page == 0;
    if (page == 0)
        m_header = m_firstPage;
    return true;
}

const CDibSection* CKitImage::FullPixels() {
    if (m_header.bVector)
        return nullptr;
    if (m_pPixels)
        return m_pPixels.get();
    if (!m_pReader)
        return nullptr;
    // A size of 0 by 0 asks the reader for the full decode.
    std::unique_ptr<CDibSection> pixels = m_pReader->Decode(m_nPage, 0, 0);
    if (pixels && m_bAs24Bit && pixels->BitsPerPixel() != 24)
        pixels = ToBgr24(*pixels);
    // Tested after the conversion because both the decode and ToBgr24 can yield null.
    if (!pixels)
        return nullptr;
    AdoptFullPixels(std::move(pixels));
    return m_pPixels.get();
}

// A drawing is rendered at exactly the size asked for; a raster image may answer with anything at
// hand that covers it. The result stays owned by the image and can be replaced by a later call.
const CDibSection* CKitImage::PixelsFor(int width, int height) {
    if (m_header.bVector) {
        if (m_pRendering && m_pRendering->Width() == width && m_pRendering->Height() == height)
            return m_pRendering.get();
        m_pRendering.reset();
        if (!m_pReader)
            return nullptr;
        // Rendering is the costly step of a drawing: the last rendering of the same file at the
        // same size, or the news that it could not be rendered, is taken from the cache.
        auto cached = TakeCachedDecode(m_strDecodeKey, m_nPage, width, height);
        if (cached && cached->Width() == width && cached->Height() == height) {
            m_pRendering = std::move(cached);
            CacheDecode(m_strDecodeKey, m_nPage, m_pRendering);
            return m_pRendering.get();
        }
        // Failures are kept per page, without a size: one failed rendering also answers for other
        // sizes.
        if (DecodeFailedBefore(m_strDecodeKey, m_nPage))
            return nullptr;
        m_pRendering = m_pReader->Decode(m_nPage, width, height);
        if (m_pRendering)
            CacheDecode(m_strDecodeKey, m_nPage, m_pRendering);
        else
            CacheDecodeFailure(m_strDecodeKey, m_nPage);
        return m_pRendering.get();
    }
    if (m_pPixels || !m_pReader)
        return m_pPixels.get();
    const CImageHeader* header = Header();
    if (!header)
        return nullptr;
    // Header() may just have decoded the page in full to learn its size, so the full pixels are
    // looked for again.
    if (m_pPixels)
        return m_pPixels.get();
    // Both sides must cover the request: a held 800 by 600 serves 400 by 300 but not 900 by 300.
    if (m_pReduced && m_pReduced->Width() >= width && m_pReduced->Height() >= height)
        return m_pReduced.get();
    // A reduced decode draws the same whether its pixels are indexed or 24-bit, so an image
    // that delivers 24 bits draws from the reader's pixels as they come.
    if (auto cached = TakeCachedDecode(m_strDecodeKey, m_nPage, width, height)) {
        m_pReduced = std::move(cached);
        return m_pReduced.get();
    }
    std::unique_ptr<CDibSection> pixels = m_pReader->Decode(m_nPage, width, height);
    if (!pixels)
        return nullptr;
    // A reader may return the full size although less was asked for. Such a decode is kept as the
    // full pixels, which spares FullPixels a second decode.
    if (pixels->Width() >= header->nWidth && pixels->Height() >= header->nHeight) {
        if (m_bAs24Bit && pixels->BitsPerPixel() != 24)
            pixels = ToBgr24(*pixels);
        if (!pixels)
            return nullptr;
        AdoptFullPixels(std::move(pixels));
        return m_pPixels.get();
    }
    m_pReduced = std::move(pixels);
    CacheDecode(m_strDecodeKey, m_nPage, m_pReduced);
    return m_pReduced.get();
}

// Only the reduced decode can owe a conversion; the caller applies it to what it has drawn. The
// null test comes first because a null pointer would equal an empty m_pReduced.
const CSrgbConversion* CKitImage::ConversionOwedBy(const CDibSection* pixels) const {
    if (!pixels || pixels != m_pReduced.get() || !m_pReader)
        return nullptr;
    return m_pReader->ReducedDecodeConversion();
}

const CDibSection* CKitImage::OwnSizePixels() {
    if (!m_header.bVector)
        return FullPixels();
    const CImageHeader* header = Header();
    return header ? PixelsFor(header->nWidth, header->nHeight) : nullptr;
}

// Without a reader the pixels could not be decoded again, so they are kept and the call reports
// false.
bool CKitImage::ReleasePixels() {
    if (!m_pReader)
        return false;
    m_pPixels.reset();
    m_pReduced.reset();
    m_pRendering.reset();
    return true;
}

HPALETTE CKitImage::Palette() {
    const CImageHeader* header = Header();
    if (!header || header->nBitsPerPixel > 8 || header->bVector || m_bAs24Bit)
        return nullptr;
    // A reduced decode carries the same palette as the full pixels.
    const CDibSection* pixels = m_pPixels ? m_pPixels.get() : m_pReduced.get();
    if (!pixels)
        pixels = FullPixels();
    if (!pixels || pixels->palette.empty())
        return nullptr;
    if (!m_pPalette)
        m_pPalette.reset(new CPaletteObject());
    // Updated in place: a device context may hold the palette selected.
    m_pPalette->m_arrEntries = PaletteEntries(*pixels);
    return m_pPalette.get();
}

// Moves the reader and decodes into a new 24-bit image, leaving this one unable to decode again.
// Only a raster image on its first page qualifies.
std::unique_ptr<CKitImage> CKitImage::TakeAs24Bit() {
    if (m_header.bVector || m_nPage != 0 || !m_bHeaderKnown)
        return nullptr;
    std::unique_ptr<CKitImage> copy(new CKitImage());
    copy->m_header = m_header;
    copy->m_header.nBitsPerPixel = 24;
    copy->m_header.nColorsUsed = 0;
    copy->m_header.nPages = 1;
    copy->m_firstPage = copy->m_header;
    copy->m_bAs24Bit = true;
    // The conversion that can fail runs before anything is moved, so a null result leaves this
    // image whole. If no full pixels are held, m_bAs24Bit makes the copy convert them when it
    // decodes.
    if (m_pPixels && m_pPixels->BitsPerPixel() != 24) {
        copy->m_pPixels = ToBgr24(*m_pPixels);
        if (!copy->m_pPixels)
            return nullptr;
    } else {
        copy->m_pPixels = std::move(m_pPixels);
    }
    copy->m_pReader = std::move(m_pReader);
    copy->m_pReduced = std::move(m_pReduced);
    copy->m_strDecodeKey = std::move(m_strDecodeKey);
    m_pRendering.reset();
    m_pPalette.reset();
    return copy;
}

// The one place where decoded pixels become the full pixels. The header must be settled before
// m_bHeaderKnown is set, and the reduced decode is dropped because full pixels serve any size.
void CKitImage::AdoptFullPixels(std::unique_ptr<CDibSection> pixels) {
    // The reader's header stays what the image reports (a 16-bit file stays 16 bits although
    // its pixels are held as 24); a page it did not describe is described by its pixels.
    if (!m_bHeaderKnown)
        m_header = HeaderOf(*pixels, m_header);
    m_bHeaderKnown = true;
    m_pReduced.reset();
    m_pPixels = std::move(pixels);
    // A palette already handed out follows the new pixels, for instance after a page change.
    if (m_pPalette && m_pPixels->BitsPerPixel() <= 8)
        m_pPalette->m_arrEntries = PaletteEntries(*m_pPixels);
}

// The pixels stay owned by the image; the caller must not free them.
const CDibSection* KitImagePixels(HIMAGE image) {
    try {
        return image ? image->FullPixels() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

// The caller owns the new image and still has to close the old one.
HIMAGE KitImageTakeAs24Bit(HIMAGE image) {
    try {
        return image ? image->TakeAs24Bit().release() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

// Takes ownership in every case: the pixels are freed when no image can be made.
HIMAGE KitImageFromDib(std::unique_ptr<CDibSection> pixels) {
    if (!pixels)
        return nullptr;
    try {
        return new CKitImage(std::move(pixels));
    } catch (...) {
        return nullptr;
    }
}
