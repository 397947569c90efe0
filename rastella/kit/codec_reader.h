// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One reader per file format. Opening is two-phase: ReadHeader looks only at what it needs to
// describe the image; Decode produces pixels when they are first needed. A damaged file makes
// ReadHeader or Decode fail (false / null); nothing escapes as a crash.

#include "platform/drawing/dib_section.h"

#include <cstdint>
#include <memory>
#include <string>

class CSrgbConversion;

// No image whose header claims more pixels than this is opened or decoded: beyond it a tiny
// file could make the kit spend gigabytes. The kit applies it to every header it is given;
// readers apply it as well to pages it cannot see at opening.
constexpr std::int64_t kMaxImagePixels = 300'000'000;

inline bool WithinPixelLimit(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImagePixels / height;
}

struct CImageHeader {
    int nWidth = 0; // as shown: after the EXIF orientation of a JPEG is applied
    int nHeight = 0;
    int nBitsPerPixel = 0; // depth of the file's pixels as Rastella reports it: 1, 4, 8, 24 or 32
    int nColorsUsed = 0;   // palette entries; 0 for direct colour
    int nPages = 1;
    bool bVector = false; // rendered at draw time at the size drawn (EPS)
    // An embedded colour profile could not be used: the pixels are shown as decoded.
    bool bProfileIgnored = false;
};

class ICodecReader {
  public:
    virtual ~ICodecReader() = default;
    // Reads the header; false when the file is not of this format or its header is damaged.
    virtual bool ReadHeader(CImageHeader& header) = 0;
    // Pixels of one page (0-based), as 1, 4 or 8 bits with a palette or as 24 bits; alpha is
    // composed over white. minWidth/minHeight is the smallest size the caller will draw at: a
    // reader that can decode cheaply at a reduced size (JPEG DCT scaling) may return any size
    // that still covers it; 0, 0 asks for the full size. Vector readers render at exactly
    // minWidth x minHeight. Null when the pixels cannot be decoded.
    virtual std::unique_ptr<CDibSection> Decode(int page, int minWidth, int minHeight) = 0;
    // A reader may leave a reduced decode (narrower or lower than the image) in the file's own
    // colours and name here the conversion of its 24-bit pixels to sRGB: whoever draws from it
    // converts the pixels drawn, after shrinking, which is far fewer. Full-size decodes are
    // always converted. Null: every decode is in sRGB.
    virtual const CSrgbConversion* ReducedDecodeConversion() const { return nullptr; }
};

// Each returns a reader for the file at path when its first bytes belong to that format,
// otherwise null. The kit tries them in turn.
std::unique_ptr<ICodecReader> OpenJpegReader(const std::string& path);
std::unique_ptr<ICodecReader> OpenPngReader(const std::string& path);
std::unique_ptr<ICodecReader> OpenGifReader(const std::string& path);
std::unique_ptr<ICodecReader> OpenTiffReader(const std::string& path);
std::unique_ptr<ICodecReader> OpenBmpReader(const std::string& path);
std::unique_ptr<ICodecReader> OpenPcxReader(const std::string& path); // PCX and DCX
std::unique_ptr<ICodecReader> OpenTgaReader(const std::string& path);
std::unique_ptr<ICodecReader> OpenEpsReader(const std::string& path);
std::unique_ptr<ICodecReader> OpenWebpReader(const std::string& path);
std::unique_ptr<ICodecReader> OpenHeifReader(const std::string& path); // HEIC, HEIF, AVIF
