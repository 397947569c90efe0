// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/tiff_planes.h"

#include "rastella/kit/zeroed_buffer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {
// Decodes one TIFF directory through libtiff into rows the caller provides. ReadTiffPlanes chooses
// tiles or strips; either way one block at a time is decoded into a scratch buffer, and its rows
// are copied to wherever rowOf points. The first block that fails ends the work with false, and
// rows copied before that stay written.
ZeroedBuffer<std::uint8_t> Buffer(tmsize_t size) {
    return AllocateZeroed<std::uint8_t>(static_cast<std::size_t>(size));
}

// Fills each row piece by piece, one tile column after another, so rowOf must return the same
// buffer each time it is asked for the same plane and row.
bool ReadTiles(TIFF* tif, const CTiffGeometry& g,
               const std::function<std::uint8_t*(int, std::uint32_t)>& rowOf) {
    std::uint32_t tileWidth = 0, tileHeight = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
    const tmsize_t tileSize = TIFFTileSize(tif);
    const tmsize_t tileRow = TIFFTileRowSize(tif);
    // Whole-byte tiles let the pieces be joined with memcpy, without shifting bits. At 1 bit per
    // pixel a tile 16 wide fills 2 bytes, so the second column starts at byte 2.
    const std::uint64_t bitsPerPixel = static_cast<std::uint64_t>(g.nSamplesPerPlane) * g.nBits;
    // Tiles must start on whole bytes and hold the rows they claim.
    if (tileWidth == 0 || tileHeight == 0 || tileSize <= 0 || tileRow <= 0 ||
        (tileWidth * bitsPerPixel) % 8 != 0 ||
        static_cast<std::uint64_t>(tileRow) * tileHeight > static_cast<std::uint64_t>(tileSize))
        return false;
    const std::size_t rowBytes = g.RowBytes();
    const ZeroedBuffer<std::uint8_t> tile = Buffer(tileSize);
    if (!tile)
        return false;
    for (int plane = 0; plane < g.nPlanes; ++plane)
        for (std::uint32_t ty = 0; ty < g.nHeight; ty += tileHeight)
            for (std::uint32_t tx = 0; tx < g.nWidth; tx += tileWidth) {
                const ttile_t index =
                    TIFFComputeTile(tif, tx, ty, 0, static_cast<std::uint16_t>(plane));
                // A tile at the picture's edge is still stored at full size, so anything shorter
                // counts as failure.
                if (TIFFReadEncodedTile(tif, index, tile.get(), tileSize) != tileSize)
                    return false;
                const std::size_t offset = tx * bitsPerPixel / 8;
                // Cuts off the padding of the last tile column. For a row of 100 bytes and tiles
                // 64 bytes wide, the second column copies only 36.
                const std::size_t bytes =
                    std::min<std::size_t>(static_cast<std::size_t>(tileRow), rowBytes - offset);
                // The bottom tiles can reach below the picture, and those rows are skipped.
                for (std::uint32_t r = 0; r < tileHeight && ty + r < g.nHeight; ++r)
                    std::memcpy(rowOf(plane, ty + r) + offset,
                                tile.get() + static_cast<std::size_t>(r) * tileRow, bytes);
            }
    return true;
}

bool ReadStrips(TIFF* tif, const CTiffGeometry& g,
                const std::function<std::uint8_t*(int, std::uint32_t)>& rowOf) {
    std::uint32_t rowsPerStrip = g.nHeight;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // A file may give a value far above the height, libtiff's default included, to mean a single
    // strip. Clamping makes that one pass, and the lower bound of 1 keeps the loop below moving.
    rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, g.nHeight);
    const tmsize_t stripSize = TIFFStripSize(tif);
    const std::size_t rowBytes = g.RowBytes();
    if (stripSize <= 0 || static_cast<std::uint64_t>(stripSize) < rowBytes)
        return false;
    const ZeroedBuffer<std::uint8_t> strip = Buffer(stripSize);
    if (!strip)
        return false;
    for (int plane = 0; plane < g.nPlanes; ++plane)
        for (std::uint32_t y = 0; y < g.nHeight; y += rowsPerStrip) {
            // The last strip may be short: 100 rows at 32 per strip are read as 32, 32, 32 and 4.
            const std::uint32_t rows = std::min(rowsPerStrip, g.nHeight - y);
            const tmsize_t got = TIFFReadEncodedStrip(
                tif, TIFFComputeStrip(tif, y, static_cast<std::uint16_t>(plane)), strip.get(),
                stripSize);
            // Only the rows that are needed must be there; bytes beyond them are ignored.
            if (got < 0 || static_cast<std::uint64_t>(got) < rowBytes * rows)
                return false;
            for (std::uint32_t r = 0; r < rows; ++r)
                std::memcpy(rowOf(plane, y + r), strip.get() + rowBytes * r, rowBytes);
        }
    return true;
}
} // namespace

bool ReadTiffPlanes(TIFF* tif, const CTiffGeometry& geometry,
                    const std::function<std::uint8_t*(int plane, std::uint32_t y)>& rowOf) {
    return TIFFIsTiled(tif) ? ReadTiles(tif, geometry, rowOf) : ReadStrips(tif, geometry, rowOf);
}
