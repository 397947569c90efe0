// SPDX-License-Identifier: GPL-3.0-or-later
// GIF reader over giflib. Every frame is a page, shown as a browser shows it at that frame: the
// frames before it composed onto one canvas with their disposal methods. Transparent and
// uncovered pixels show white. When all frames share one colour table the pages keep it as
// their palette; otherwise they are 24 bits.
#include "rastella/kit/codec_reader.h"

#include "platform/files/fs_files.h"
#include "rastella/kit/simple/byte_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gif_lib.h>

namespace {
// A file with more frames than this is taken as damaged.
constexpr int kMaxFrames = 65535;

struct CGifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using CGifFile = std::unique_ptr<GifFileType, CGifCloser>;

CGifFile OpenGif(const std::string& path) {
    CFileDescriptor fd = OpenRegularFile(path);
    if (!fd.Valid())
        return nullptr;
    // giflib owns the descriptor from here on, also when it fails to open.
    int error = 0;
    return CGifFile(DGifOpenFileHandle(fd.Release(), &error));
}

struct CFrameFacts {
    int nLeft = 0, nTop = 0, nWidth = 0, nHeight = 0;
    bool bLocalMap = false;
    int nTransparent = NO_TRANSPARENT_COLOR;
    int nDisposal = DISPOSAL_UNSPECIFIED;
    std::vector<RGBQUAD> arrLocalColors; // kept for the first frame only
};

RGBQUAD ColorOf(const ColorMapObject* map, int index) {
    if (!map) // no colour table anywhere: read the indices as grey levels
        return RGBQUAD{static_cast<BYTE>(index), static_cast<BYTE>(index), static_cast<BYTE>(index),
                       0};
    if (index >= map->ColorCount)
        index = 0;
    const GifColorType& c = map->Colors[index];
    return RGBQUAD{c.Blue, c.Green, c.Red, 0};
}

// What the walk does with a frame's pixel data once it has seen the frame's descriptor.
enum class EFrameStep {
    Skip,     // skip it without decoding
    Continue, // the visitor has read it; go on to the next frame
    Stop,     // the visitor has read it; this was the last frame wanted
    Fail,     // the visitor could not read it
};

// Walks the file's records and hands each frame's facts to visit, right after the frame's
// descriptor. Returns the number of frames passed completely; stops at the end of the file, at
// the first damage, or when visit says so.
template <typename Visit>
int WalkFrames(GifFileType* gif, std::vector<CFrameFacts>* facts, Visit visit) {
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    int frames = 0;
    while (frames < kMaxFrames) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return frames;
        if (type == TERMINATE_RECORD_TYPE)
            return frames;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return frames;
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                DGifExtensionToGCB(block[0], block + 1, &control);
            while (block)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return frames;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) == GIF_ERROR)
            return frames;
        CFrameFacts frame;
        frame.nLeft = gif->Image.Left;
        frame.nTop = gif->Image.Top;
        frame.nWidth = gif->Image.Width;
        frame.nHeight = gif->Image.Height;
        frame.bLocalMap = gif->Image.ColorMap != nullptr;
        frame.nTransparent = control.TransparentColor;
        frame.nDisposal = control.DisposalMode;
        if (frames == 0 && gif->Image.ColorMap)
            for (int i = 0; i < gif->Image.ColorMap->ColorCount; ++i)
                frame.arrLocalColors.push_back(ColorOf(gif->Image.ColorMap, i));
        control = GraphicsControlBlock{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        const EFrameStep step = visit(frame);
        if (step == EFrameStep::Fail)
            return frames;
        if (step == EFrameStep::Skip) {
            int codeSize = 0;
            GifByteType* block = nullptr;
            if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR)
                return frames;
            while (block)
                if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
                    return frames;
        }
        if (facts)
            facts->push_back(frame);
        ++frames;
        if (step == EFrameStep::Stop)
            return frames;
    }
    return frames;
}

// The pages' layout, decided from the whole file at open.
struct CGifLayout {
    int nWidth = 0;
    int nHeight = 0;
    int nFrames = 0;
    bool bIndexed = false;
    std::vector<RGBQUAD> arrPalette; // indexed: the shared table plus white if it was missing
    int nTableColors = 0;            // indexed: entries of the table itself; others show entry 0
    int nWhite = 0;                  // indexed: the entry that shows white
};

bool DecideLayout(GifFileType* gif, const std::vector<CFrameFacts>& frames, CGifLayout& layout) {
    layout.nFrames = static_cast<int>(frames.size());
    layout.nWidth = gif->SWidth;
    layout.nHeight = gif->SHeight;
    if (layout.nWidth <= 0 || layout.nHeight <= 0) { // no screen size: the first frame's extent
        layout.nWidth = frames[0].nLeft + frames[0].nWidth;
        layout.nHeight = frames[0].nTop + frames[0].nHeight;
    }
    if (layout.nWidth <= 0 || layout.nHeight <= 0)
        return false;
    bool local = false, whiteNeeded = false;
    for (const CFrameFacts& f : frames) {
        local = local || f.bLocalMap;
        whiteNeeded = whiteNeeded || f.nTransparent != NO_TRANSPARENT_COLOR || f.nLeft > 0 ||
                      f.nTop > 0 || f.nLeft + f.nWidth < layout.nWidth ||
                      f.nTop + f.nHeight < layout.nHeight ||
                      (frames.size() > 1 && f.nDisposal >= DISPOSE_BACKGROUND);
    }
    // One table for every frame: the global one, or the only frame's own.
    if (local && frames.size() > 1)
        return true;
    if (local) {
        layout.arrPalette = frames[0].arrLocalColors;
    } else {
        for (int i = 0; i < (gif->SColorMap ? gif->SColorMap->ColorCount : 256); ++i)
            layout.arrPalette.push_back(ColorOf(gif->SColorMap, i));
    }
    const int count = static_cast<int>(layout.arrPalette.size());
    layout.nTableColors = count;
    layout.nWhite = -1;
    for (int i = 0; i < count && layout.nWhite < 0; ++i) {
        const RGBQUAD& c = layout.arrPalette[static_cast<std::size_t>(i)];
        if (c.rgbRed == 255 && c.rgbGreen == 255 && c.rgbBlue == 255)
            layout.nWhite = i;
    }
    if (layout.nWhite < 0 && whiteNeeded) {
        if (count >= 256) {
            layout.arrPalette.clear();
            return true;
        }
        layout.nWhite = count;
        layout.arrPalette.push_back(RGBQUAD{255, 255, 255, 0});
    }
    layout.nWhite = std::max(layout.nWhite, 0);
    layout.bIndexed = true;
    return true;
}

// The composed picture: palette indices or blue-green-red bytes.
class CGifCanvas {
  public:
    explicit CGifCanvas(const CGifLayout& layout)
        : m_layout(layout), m_nBytes(layout.bIndexed ? 1 : 3),
          m_arrPixels(static_cast<std::size_t>(layout.nWidth) * layout.nHeight * m_nBytes) {
        Clear(0, 0, layout.nWidth, layout.nHeight);
    }

    void Clear(int left, int top, int width, int height) {
        for (int y = std::max(top, 0); y < std::min(top + height, m_layout.nHeight); ++y)
            for (int x = std::max(left, 0); x < std::min(left + width, m_layout.nWidth); ++x) {
                std::uint8_t* p = At(x, y);
                if (m_nBytes == 1)
                    p[0] = static_cast<std::uint8_t>(m_layout.nWhite);
                else
                    p[0] = p[1] = p[2] = 255;
            }
    }

    // One decoded row of a frame; pixels outside the canvas and transparent ones are skipped.
    void PutRow(const CFrameFacts& frame, int row, const GifPixelType* line,
                const ColorMapObject* map) {
        const int y = frame.nTop + row;
        if (y < 0 || y >= m_layout.nHeight)
            return;
        for (int i = 0; i < frame.nWidth; ++i) {
            const int x = frame.nLeft + i;
            if (x >= m_layout.nWidth)
                break;
            if (x < 0 || line[i] == frame.nTransparent)
                continue;
            std::uint8_t* p = At(x, y);
            if (m_nBytes == 1) {
                p[0] = static_cast<std::uint8_t>(line[i] < m_layout.nTableColors ? line[i] : 0);
            } else {
                const RGBQUAD c = ColorOf(map, line[i]);
                p[0] = c.rgbBlue;
                p[1] = c.rgbGreen;
                p[2] = c.rgbRed;
            }
        }
    }

    std::vector<std::uint8_t>& Pixels() { return m_arrPixels; }

    std::unique_ptr<CDibSection> ToDib() const {
        const std::size_t colors = m_layout.arrPalette.size();
        const int bits = !m_layout.bIndexed ? 24 : colors <= 2 ? 1 : colors <= 16 ? 4 : 8;
        std::unique_ptr<CDibSection> dib =
            CreateDibSection(m_layout.nWidth, m_layout.nHeight, bits);
        if (!dib)
            return nullptr;
        if (m_layout.bIndexed) {
            dib->palette = m_layout.arrPalette;
            dib->bmih.biClrUsed = static_cast<DWORD>(colors);
        }
        const int perByte = 8 / std::min(bits, 8);
        for (int y = 0; y < m_layout.nHeight; ++y) {
            const std::uint8_t* src =
                &m_arrPixels[static_cast<std::size_t>(y) * m_layout.nWidth * m_nBytes];
            std::uint8_t* dst = dib->Row(y);
            if (bits == 24 || bits == 8) {
                std::memcpy(dst, src, static_cast<std::size_t>(m_layout.nWidth) * m_nBytes);
                continue;
            }
            for (int x = 0; x < m_layout.nWidth; ++x)
                dst[x / perByte] = static_cast<std::uint8_t>(
                    dst[x / perByte] | src[x] << ((perByte - 1 - x % perByte) * bits));
        }
        return dib;
    }

  private:
    std::uint8_t* At(int x, int y) {
        return &m_arrPixels[(static_cast<std::size_t>(y) * m_layout.nWidth + x) * m_nBytes];
    }

    const CGifLayout& m_layout;
    int m_nBytes;
    std::vector<std::uint8_t> m_arrPixels;
};

// Reads the pixel rows of the frame whose descriptor was just read, in display order.
bool DrawFrame(GifFileType* gif, const CFrameFacts& frame, CGifCanvas& canvas) {
    std::vector<GifPixelType> line(static_cast<std::size_t>(std::max(frame.nWidth, 1)));
    const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
    static const int kPassStart[4] = {0, 4, 2, 1};
    static const int kPassStep[4] = {8, 8, 4, 2};
    const int passes = gif->Image.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = gif->Image.Interlace ? kPassStart[pass] : 0;
        const int step = gif->Image.Interlace ? kPassStep[pass] : 1;
        for (int row = start; row < frame.nHeight; row += step) {
            if (DGifGetLine(gif, line.data(), frame.nWidth) == GIF_ERROR)
                return false;
            canvas.PutRow(frame, row, line.data(), map);
        }
    }
    return true;
}

class CGifReader : public ICodecReader {
  public:
    explicit CGifReader(std::string path) : m_strPath(std::move(path)) {}

    bool ReadHeader(CImageHeader& header) override {
        CGifFile gif = OpenGif(m_strPath);
        if (!gif)
            return false;
        std::vector<CFrameFacts> frames;
        WalkFrames(gif.get(), &frames, [](const CFrameFacts&) { return EFrameStep::Skip; });
        if (frames.empty() || !DecideLayout(gif.get(), frames, m_layout))
            return false;
        if (!DibSizeAcceptable(m_layout.nWidth, m_layout.nHeight, 24))
            return false;
        header.nWidth = m_layout.nWidth;
        header.nHeight = m_layout.nHeight;
        const std::size_t colors = m_layout.arrPalette.size();
        header.nBitsPerPixel = !m_layout.bIndexed ? 24 : colors <= 2 ? 1 : colors <= 16 ? 4 : 8;
        header.nColorsUsed = static_cast<int>(colors);
        header.nPages = m_layout.nFrames;
        return true;
    }

    std::unique_ptr<CDibSection> Decode(int page, int, int) override {
        if (page < 0 || page >= m_layout.nFrames)
            return nullptr;
        CGifFile gif = OpenGif(m_strPath);
        if (!gif)
            return nullptr;
        CGifCanvas canvas(m_layout);
        std::vector<std::uint8_t> saved;
        CFrameFacts previous;
        bool havePrevious = false;
        int index = 0;
        const int passed = WalkFrames(gif.get(), nullptr, [&](const CFrameFacts& frame) {
            if (havePrevious) { // the previous frame's disposal, before this one is drawn
                if (previous.nDisposal == DISPOSE_BACKGROUND)
                    canvas.Clear(previous.nLeft, previous.nTop, previous.nWidth, previous.nHeight);
                else if (previous.nDisposal == DISPOSE_PREVIOUS)
                    canvas.Pixels() = saved;
            }
            if (frame.nDisposal == DISPOSE_PREVIOUS && index < page)
                saved = canvas.Pixels();
            if (!DrawFrame(gif.get(), frame, canvas))
                return EFrameStep::Fail;
            previous = frame;
            havePrevious = true;
            return index++ == page ? EFrameStep::Stop : EFrameStep::Continue;
        });
        if (passed <= page)
            return nullptr;
        return canvas.ToDib();
    }

  private:
    std::string m_strPath;
    CGifLayout m_layout;
};

bool HasGifSignature(const std::string& path) {
    const auto head = ReadFileChunk(path, 0, 6);
    if (!head || head->arrBytes.size() != 6)
        return false;
    const auto* magic = head->arrBytes.data();
    return std::memcmp(magic, "GIF87a", 6) == 0 || std::memcmp(magic, "GIF89a", 6) == 0;
}
} // namespace

std::unique_ptr<ICodecReader> OpenGifReader(const std::string& path) {
    if (!HasGifSignature(path))
        return nullptr;
    return std::make_unique<CGifReader>(path);
}
