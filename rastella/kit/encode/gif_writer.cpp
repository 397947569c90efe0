// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/encode/color_reduction.h"
#include "rastella/kit/encode/dib_rows.h"
#include "rastella/kit/encode/format_writers.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <gif_lib.h>
#include <unistd.h>

namespace {

// Encodes a picture as a GIF through giflib, either as a new file or as one more frame after
// everything an existing GIF holds. WriteGif brings the picture down to at most 8 bits per pixel,
// FrameIndices unpacks it to one byte per pixel, and MakeColorMap builds a map that covers those
// indices. When appending, CopyRecords first replays the old file into the new stream, and
// PutFrame then adds the picture. The encoded bytes leave through WriteToDescriptor, and the
// stream is complete only once the writer has been closed.
constexpr int kGifMaxSide = 0xFFFF;
// Direct colour is spread over the 256 colours with error diffusion: photos keep their gradients.
constexpr int kDiffuseError = 1;

struct CGifWriterCloser {
    // Runs only when WriteGif leaves early; on success the pointer is released and closed by hand,
    // so that the result can be checked.
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};
struct CGifReaderCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
struct CColorMapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using GifWriterPtr = std::unique_ptr<GifFileType, CGifWriterCloser>;
using GifReaderPtr = std::unique_ptr<GifFileType, CGifReaderCloser>;
using ColorMapPtr = std::unique_ptr<ColorMapObject, CColorMapDeleter>;

// giflib compares the returned count with the length it asked for, so returning a short count is
// how a failed write reaches the encoder.
int WriteToDescriptor(GifFileType* gif, const GifByteType* data, int length) {
    const int fd = *static_cast<int*>(gif->UserData);
    int done = 0;
    // write may take only part of the data: if 600 of 1000 bytes are taken, the next round sends
    // the other 400 from offset 600.
    while (done < length) {
        const ssize_t put = write(fd, data + done, static_cast<std::size_t>(length - done));
        // A signal arrived before anything was written, so the same piece is tried again.
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        done += static_cast<int>(put);
    }
    return done;
}

// One byte per pixel, as giflib takes them.
std::vector<GifPixelType> FrameIndices(const CDibSection& frame, int& largestIndex) {
    const auto width = static_cast<std::size_t>(frame.Width());
    std::vector<GifPixelType> indices(width * static_cast<std::size_t>(frame.Height()));
    largestIndex = 0;
    for (int y = 0; y < frame.Height(); ++y) {
        const std::uint8_t* row = frame.Row(y);
        GifPixelType* out = indices.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x) {
            out[x] = static_cast<GifPixelType>(
                PaletteIndexAt(row, static_cast<int>(x), frame.BitsPerPixel()));
            // Pixels may use indices beyond the palette's end, so MakeColorMap needs the largest
            // one as well as the palette size.
            largestIndex = std::max<int>(largestIndex, out[x]);
        }
    }
    return indices;
}

// A GIF colour map holds a power of two of entries: enough for the palette and every index.
ColorMapPtr MakeColorMap(const CDibSection& frame, int largestIndex) {
    // With 5 palette entries and a largest index of 6, 7 entries are needed and the size grows 2,
    // 4, 8.
    const int needed = std::max(static_cast<int>(frame.palette.size()), largestIndex + 1);
    int size = 2;
    while (size < needed)
        size *= 2;
    std::vector<GifColorType> colours(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        // The loop runs to the padded size, so PaletteColor is also asked for indices past the end
        // of the palette.
        const RGBQUAD c = PaletteColor(frame, i);
        colours[static_cast<std::size_t>(i)] = GifColorType{c.rgbRed, c.rgbGreen, c.rgbBlue};
    }
    return ColorMapPtr(GifMakeMapObject(size, colours.data()));
}

// Copies every frame and extension of an existing GIF, rows in the order they are stored, so
// that interlaced frames stay interlaced.
bool CopyRecords(GifFileType* source, GifFileType* out) {
    std::vector<GifPixelType> line;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(source, &type) == GIF_ERROR)
            return false;
        switch (type) {
        case IMAGE_DESC_RECORD_TYPE: {
            if (DGifGetImageDesc(source) == GIF_ERROR)
                return false;
            // This refers to the reader's own descriptor, which the next DGifGetImageDesc
            // overwrites.
            const GifImageDesc& desc = source->Image;
            // A frame without its own colour map passes null here and keeps using the global map,
            // which WriteGif has already copied into the screen descriptor.
            if (EGifPutImageDesc(out, desc.Left, desc.Top, desc.Width, desc.Height, desc.Interlace,
                                 desc.ColorMap) == GIF_ERROR)
                return false;
            line.resize(static_cast<std::size_t>(std::max(desc.Width, 1)));
            for (int y = 0; y < desc.Height; ++y) {
                if (DGifGetLine(source, line.data(), desc.Width) == GIF_ERROR ||
                    EGifPutLine(out, line.data(), desc.Width) == GIF_ERROR)
                    return false;
            }
            break;
        }
        case EXTENSION_RECORD_TYPE: {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(source, &code, &block) == GIF_ERROR ||
                EGifPutExtensionLeader(out, code) == GIF_ERROR)
                return false;
            // The first byte of a block is its length and the data follows; a null block ends the
            // extension.
            while (block) {
                if (EGifPutExtensionBlock(out, block[0], block + 1) == GIF_ERROR ||
                    DGifGetExtensionNext(source, &block) == GIF_ERROR)
                    return false;
            }
            if (EGifPutExtensionTrailer(out) == GIF_ERROR)
                return false;
            break;
        }
        // No trailer is written here, because the caller still has a frame to add; closing the
        // writer ends the stream.
        case TERMINATE_RECORD_TYPE:
            return true;
        default:
            return false;
        }
    }
}

bool PutFrame(GifFileType* out, const std::vector<GifPixelType>& indices, int width, int height,
              bool interlace, ColorMapObject* localMap) {
    if (EGifPutImageDesc(out, 0, 0, width, height, interlace, localMap) == GIF_ERROR)
        return false;
    auto putRow = [&](int y) {
        auto* row = const_cast<GifPixelType*>(indices.data()) + static_cast<std::size_t>(y) * width;
        return EGifPutLine(out, row, width) != GIF_ERROR;
    };
    if (!interlace) {
        for (int y = 0; y < height; ++y)
            if (!putRow(y))
                return false;
        return true;
    }
    // The four interlace passes: every 8th row from 0, every 8th from 4, every 4th from 2,
    // every 2nd from 1.
    constexpr int kStart[] = {0, 4, 2, 1};
    // With 10 rows the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            if (!putRow(y))
                return false;
    return true;
}

} // namespace

bool WriteGif(int fd, const CDibSection& image, const COptionBlock& options, const char* appendTo) {
    // GIF stores widths and heights in 16 bits.
    if (image.Width() > kGifMaxSide || image.Height() > kGifMaxSide)
        return false;
    std::unique_ptr<CDibSection> reduced;
    const CDibSection* frame = &image;
    if (image.BitsPerPixel() > 8) {
        reduced = ReduceColors(image, 256, kDiffuseError);
        if (!reduced)
            return false;
        // From here on pixels and palette come from the reduced copy, which reduced keeps alive
        // until the function returns.
        frame = reduced.get();
    }
    int largestIndex = 0;
    const std::vector<GifPixelType> indices = FrameIndices(*frame, largestIndex);
    ColorMapPtr map = MakeColorMap(*frame, largestIndex);
    if (!map)
        return false;

    GifReaderPtr source;
    if (appendTo) {
        source.reset(DGifOpenFileName(appendTo, nullptr));
        if (!source)
            return false;
    }
    // giflib keeps this address as UserData and writes through it even while closing, so the
    // variable is declared before the writer and outlives it.
    int descriptor = fd;
    GifWriterPtr out(EGifOpen(&descriptor, WriteToDescriptor, nullptr));
    if (!out)
        return false;
    const bool interlace = options.IsOn("GIF_INTERLACE", false);
    if (source) {
        // The version is part of the header, which goes out with the screen descriptor, so it has
        // to be set first.
        EGifSetGifVersion(out.get(), true);
        // The canvas grows to hold both: a 100 x 80 file given a 60 x 90 picture becomes 100 x 90.
        const int width = std::max<int>(source->SWidth, image.Width());
        const int height = std::max<int>(source->SHeight, image.Height());
        if (EGifPutScreenDesc(out.get(), width, height, source->SColorResolution,
                              source->SBackGroundColor, source->SColorMap) == GIF_ERROR ||
            !CopyRecords(source.get(), out.get()) ||
            !PutFrame(out.get(), indices, image.Width(), image.Height(), interlace, map.get()))
            return false;
    } else {
        // A new file carries the picture's colours as its global map, so its frame needs no local
        // one; an appended frame brings its own because the global map belongs to the older
        // frames.
        if (EGifPutScreenDesc(out.get(), image.Width(), image.Height(), map->BitsPerPixel, 0,
                              map.get()) == GIF_ERROR ||
            !PutFrame(out.get(), indices, image.Width(), image.Height(), interlace, nullptr))
            return false;
    }
    // Closing writes the trailer and can still fail, so its result decides; release keeps the
    // deleter from closing a second time.
    return EGifCloseFile(out.release(), nullptr) == GIF_OK;
}
