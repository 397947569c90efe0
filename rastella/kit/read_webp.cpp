// SPDX-License-Identifier: GPL-3.0-or-later
// WebP reader over libwebp: lossy and lossless pictures, with alpha composed over white, and
// the first frame of an animation composed on its canvas. The EXIF orientation and an embedded
// ICC profile are applied while decoding; a smaller size is decoded through libwebp's own
// scaling when the caller needs no more. libwebp works on the file held in memory, so a file is
// read whole for the header and again for the pixels; nothing is kept between the two.
#include "rastella/kit/codec_reader.h"

#include "rastella/kit/color_profile.h"
#include "rastella/kit/exif_orientation.h"
#include "rastella/kit/oriented_rows.h"
#include "rastella/kit/pixel_access.h"
#include "rastella/kit/simple/byte_reader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

namespace {
// A WebP's RIFF size field allows 4 GiB; beyond this the file is not read into memory at all.
constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 30;
// A tiny file may claim an animation canvas of any size; the first frame is composed on it.
constexpr std::int64_t kMaxAnimationCanvasPixels = (std::int64_t{1} << 30) / 8;
// Rows composed at a time before they are turned into the upright picture.
constexpr int kStripRows = 64;

using PixelBuffer = std::vector<std::uint8_t, CPixelAllocator<std::uint8_t>>;

struct CDemuxDeleter {
    void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};

struct CWebpFacts {
    int nWidth = 0; // as stored: the canvas of an animation
    int nHeight = 0;
    bool bAlpha = false;
    bool bAnimated = false;
    int nOrientation = 1;

    bool operator==(const CWebpFacts&) const = default;
};

std::optional<CFileChunk> ReadWebpFile(const std::string& path) {
    std::optional<CFileChunk> file = ReadFileChunk(path, 0, kMaxFileBytes);
    if (!file || file->nFileSize > kMaxFileBytes || file->arrBytes.size() != file->nFileSize)
        return std::nullopt;
    return file;
}

// The orientation an EXIF chunk gives. Writers store the TIFF block either bare, as the
// container asks, or with the "Exif\0\0" of a JPEG segment in front.
int OrientationOfExifChunk(const std::uint8_t* bytes, std::size_t size) {
    static const std::uint8_t kExifId[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (size >= 6 && std::memcmp(bytes, kExifId, 6) == 0)
        return ExifOrientation(bytes, size);
    std::vector<std::uint8_t> segment(kExifId, kExifId + 6);
    segment.insert(segment.end(), bytes, bytes + size);
    return ExifOrientation(segment.data(), segment.size());
}

// The facts of a whole WebP file in memory, and its ICC profile when profile is given (left
// empty when there is none). False when libwebp does not take the file's structure.
bool ParseWebp(const CFileChunk& file, CWebpFacts& facts, std::vector<std::uint8_t>* profile) {
    const std::uint8_t* data = file.arrBytes.data();
    const std::size_t size = file.arrBytes.size();
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK)
        return false;
    const WebPData whole{data, size};
    std::unique_ptr<WebPDemuxer, CDemuxDeleter> demux(WebPDemux(&whole));
    if (!demux)
        return false;
    facts.nWidth = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
    facts.nHeight = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
    if (facts.nWidth != features.width || facts.nHeight != features.height)
        return false;
    facts.bAnimated = features.has_animation != 0;
    // The canvas of an animation starts transparent around its first frame.
    facts.bAlpha = features.has_alpha != 0 || facts.bAnimated;
    // The demuxer keeps EXIF and ICCP chunks only when the VP8X flags announce them.
    WebPChunkIterator chunk;
    if (WebPDemuxGetChunk(demux.get(), "EXIF", 1, &chunk)) {
        facts.nOrientation = OrientationOfExifChunk(chunk.chunk.bytes, chunk.chunk.size);
        WebPDemuxReleaseChunkIterator(&chunk);
    }
    if (profile && WebPDemuxGetChunk(demux.get(), "ICCP", 1, &chunk)) {
        profile->assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
        WebPDemuxReleaseChunkIterator(&chunk);
    }
    return facts.nWidth > 0 && facts.nHeight > 0;
}

// Takes decoded rows in stored order to the upright picture: alpha composed over white,
// colours converted to sRGB, orientation applied.
class CWebpSink {
  public:
    CWebpSink(CDibSection& target, int orientation, const CColorPlan& plan, int storedWidth)
        : m_rows(target, orientation),
          m_pConversion(plan.eVerdict == EColorVerdict::kConvert ? plan.pConversion.get()
                                                                 : nullptr),
          m_nWidth(storedWidth), m_nStride(static_cast<std::size_t>(storedWidth) * 3) {}

    // Whether 3-byte rows may be decoded straight into the picture.
    bool Direct() { return m_rows.DirectRow(0) != nullptr; }
    std::uint8_t* DirectRow(int storedY) { return m_rows.DirectRow(storedY); }

    // Rows already in the picture (decoded straight into it) only need their colours.
    void ConvertInPlace(int storedHeight) {
        if (m_pConversion)
            for (int y = 0; y < storedHeight; ++y)
                m_pConversion->ToBgr(m_rows.DirectRow(y), m_rows.DirectRow(y), Width());
    }

    // count rows of 3 (BGR) or 4 (BGRA) bytes a pixel, stride bytes apart, from storedY; BGR
    // rows are converted where they are.
    bool PutRows(int storedY, std::uint8_t* rows, std::size_t stride, int count, int bytes) {
        if (bytes == 3) {
            if (m_pConversion)
                for (int k = 0; k < count; ++k) {
                    std::uint8_t* row = rows + stride * static_cast<std::size_t>(k);
                    m_pConversion->ToBgr(row, row, Width());
                }
            m_rows.PutRows(storedY, rows, stride, count);
            return true;
        }
        if (m_arrStrip.empty() && !Direct()) {
            try {
                m_arrStrip.resize(m_nStride * kStripRows);
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        for (int y0 = 0; y0 < count; y0 += kStripRows) {
            const int n = std::min(kStripRows, count - y0);
            for (int k = 0; k < n; ++k) {
                const std::uint8_t* source = rows + stride * static_cast<std::size_t>(y0 + k);
                std::uint8_t* target = m_arrStrip.empty() ? m_rows.DirectRow(storedY + y0 + k)
                                                          : m_arrStrip.data() + m_nStride * k;
                ComposeOverWhite(source, target, m_nWidth);
                if (m_pConversion)
                    m_pConversion->ToBgr(target, target, Width());
            }
            if (!m_arrStrip.empty())
                m_rows.PutRows(storedY + y0, m_arrStrip.data(), m_nStride, n);
        }
        return true;
    }

  private:
    std::size_t Width() const { return static_cast<std::size_t>(m_nWidth); }

    COrientedRows m_rows;
    const CSrgbConversion* m_pConversion;
    int m_nWidth;
    std::size_t m_nStride;
    std::vector<std::uint8_t> m_arrStrip;
};

// A still picture decoded at width x height (stored terms): straight into the picture when it
// needs no composing and no turning, otherwise through one buffer of the decoded size.
bool DecodeStill(const CFileChunk& file, const CWebpFacts& facts, int width, int height,
                 CDibSection& target, CWebpSink& sink) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return false;
    // Each image is decoded on one thread; the kit runs several images at once.
    config.options.use_threads = 0;
    if (width != facts.nWidth || height != facts.nHeight) {
        config.options.use_scaling = 1;
        config.options.scaled_width = width;
        config.options.scaled_height = height;
    }
    const int bytes = facts.bAlpha ? 4 : 3;
    const bool direct = bytes == 3 && sink.Direct();
    PixelBuffer buffer;
    std::size_t stride = target.Stride();
    if (!direct) {
        if (!DibSizeAcceptable(width, height, bytes * 8))
            return false;
        stride = static_cast<std::size_t>(width) * bytes;
        try {
            buffer.resize(stride * static_cast<std::size_t>(height));
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    config.output.colorspace = facts.bAlpha ? MODE_BGRA : MODE_BGR;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = direct ? target.bits.data() : buffer.data();
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = direct ? target.bits.size() : buffer.size();
    const VP8StatusCode status = WebPDecode(file.arrBytes.data(), file.arrBytes.size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return false;
    if (direct) {
        sink.ConvertInPlace(height);
        return true;
    }
    return sink.PutRows(0, buffer.data(), stride, height, bytes);
}

// The first frame of an animation as it shows on the canvas, which starts transparent: the
// frame alone is decoded and placed at its offset, strip by strip. libwebp's animation decoder
// would hold two canvases of 4 bytes a pixel beside the picture; this holds the frame's pixels.
bool DecodeFirstFrame(const CFileChunk& file, const CWebpFacts& facts, CWebpSink& sink) {
    const WebPData whole{file.arrBytes.data(), file.arrBytes.size()};
    std::unique_ptr<WebPDemuxer, CDemuxDeleter> demux(WebPDemux(&whole));
    WebPIterator frame;
    if (!demux || !WebPDemuxGetFrame(demux.get(), 1, &frame))
        return false;
    const int left = frame.x_offset, top = frame.y_offset, width = frame.width,
              height = frame.height;
    const WebPData fragment = frame.fragment;
    WebPDemuxReleaseIterator(&frame);
    if (left < 0 || top < 0 || width <= 0 || height <= 0 || left > facts.nWidth - width ||
        top > facts.nHeight - height)
        return false;
    const std::size_t frameStride = static_cast<std::size_t>(width) * 4;
    const std::size_t canvasStride = static_cast<std::size_t>(facts.nWidth) * 4;
    PixelBuffer pixels, strip;
    try {
        pixels.resize(frameStride * static_cast<std::size_t>(height));
        strip.resize(canvasStride * kStripRows);
    } catch (const std::bad_alloc&) {
        return false;
    }
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return false;
    config.options.use_threads = 0;
    config.output.colorspace = MODE_BGRA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels.data();
    config.output.u.RGBA.stride = static_cast<int>(frameStride);
    config.output.u.RGBA.size = pixels.size();
    const VP8StatusCode status = WebPDecode(fragment.bytes, fragment.size, &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return false;
    for (int y0 = 0; y0 < facts.nHeight; y0 += kStripRows) {
        const int rows = std::min(kStripRows, facts.nHeight - y0);
        std::fill(strip.begin(), strip.end(), 0); // transparent
        for (int k = 0; k < rows; ++k) {
            const int y = y0 + k;
            if (y >= top && y < top + height)
                std::memcpy(strip.data() + canvasStride * static_cast<std::size_t>(k) +
                                static_cast<std::size_t>(left) * 4,
                            pixels.data() + frameStride * static_cast<std::size_t>(y - top),
                            frameStride);
        }
        if (!sink.PutRows(y0, strip.data(), canvasStride, rows, 4))
            return false;
    }
    return true;
}

class CWebpReader : public ICodecReader {
  public:
    explicit CWebpReader(std::string path) : m_strPath(std::move(path)) {}

    bool ReadHeader(CImageHeader& header) override {
        std::optional<CFileChunk> file = ReadWebpFile(m_strPath);
        std::vector<std::uint8_t> profile;
        if (!file || !ParseWebp(*file, m_facts, &profile))
            return false;
        if (!WithinPixelLimit(m_facts.nWidth, m_facts.nHeight) ||
            !DibSizeAcceptable(m_facts.nWidth, m_facts.nHeight, 24) ||
            (m_facts.bAnimated && m_facts.nWidth > kMaxAnimationCanvasPixels / m_facts.nHeight))
            return false;
        if (!profile.empty()) {
            m_plan = PlanFromIccProfile(profile.data(), profile.size(), EColorLayout::kBgr);
            if (m_plan.eVerdict == EColorVerdict::kConvert && !m_plan.pConversion)
                m_plan.eVerdict = EColorVerdict::kRejected;
            header.bProfileIgnored = m_plan.eVerdict == EColorVerdict::kRejected;
        }
        const bool turned = OrientationTransposes(m_facts.nOrientation);
        header.nWidth = turned ? m_facts.nHeight : m_facts.nWidth;
        header.nHeight = turned ? m_facts.nWidth : m_facts.nHeight;
        header.nBitsPerPixel = 24;
        header.nColorsUsed = 0;
        header.nPages = 1;
        return true;
    }

    std::unique_ptr<CDibSection> Decode(int page, int minWidth, int minHeight) override {
        if (page != 0)
            return nullptr;
        std::optional<CFileChunk> file = ReadWebpFile(m_strPath);
        CWebpFacts facts;
        if (!file || !ParseWebp(*file, facts, nullptr) || !(facts == m_facts))
            return nullptr;
        int width = facts.nWidth, height = facts.nHeight;
        if (!facts.bAnimated)
            ChooseSize(facts, minWidth, minHeight, width, height);
        const bool turned = OrientationTransposes(facts.nOrientation);
        std::unique_ptr<CDibSection> dib =
            CreateDibSection(turned ? height : width, turned ? width : height, 24);
        if (!dib)
            return nullptr;
        CWebpSink sink(*dib, facts.nOrientation, m_plan, width);
        const bool ok = facts.bAnimated ? DecodeFirstFrame(*file, facts, sink)
                                        : DecodeStill(*file, facts, width, height, *dib, sink);
        return ok ? std::move(dib) : nullptr;
    }

  private:
    // The stored size to decode at. When the caller needs at most half the picture each way,
    // the smallest size of the same shape that still covers it upright: libwebp's scaler
    // averages areas, so the later resampling has little left to do and no full-size pixels
    // are held. Otherwise the full size, which serves every later drawing as well.
    static void ChooseSize(const CWebpFacts& facts, int minWidth, int minHeight, int& width,
                           int& height) {
        width = facts.nWidth;
        height = facts.nHeight;
        if (minWidth <= 0 || minHeight <= 0)
            return;
        const bool turned = OrientationTransposes(facts.nOrientation);
        const std::int64_t needWidth = turned ? minHeight : minWidth;
        const std::int64_t needHeight = turned ? minWidth : minHeight;
        const std::int64_t fullWidth = facts.nWidth, fullHeight = facts.nHeight;
        std::int64_t w = 0, h = 0;
        if (needWidth * fullHeight >= needHeight * fullWidth) {
            w = needWidth;
            h = (needWidth * fullHeight + fullWidth - 1) / fullWidth;
        } else {
            h = needHeight;
            w = (needHeight * fullWidth + fullHeight - 1) / fullHeight;
        }
        if (w < 1 || h < 1 || w * 2 > fullWidth || h * 2 > fullHeight)
            return;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
    }

    std::string m_strPath;
    CWebpFacts m_facts;
    CColorPlan m_plan;
};

} // namespace

std::unique_ptr<ICodecReader> OpenWebpReader(const std::string& path) {
    // "RIFF", the container's size, "WEBP".
    const std::optional<CFileChunk> head = ReadFileChunk(path, 0, 12);
    if (!head || head->arrBytes.size() != 12 ||
        std::memcmp(head->arrBytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(head->arrBytes.data() + 8, "WEBP", 4) != 0)
        return nullptr;
    return std::make_unique<CWebpReader>(path);
}
