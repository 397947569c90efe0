// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The decoded samples of a TIFF directory, strip by strip or tile by tile, delivered as whole
// rows of each plane: one plane for interleaved samples, one per sample for planar files.

#include <cstddef>
#include <cstdint>
#include <functional>

#include <tiffio.h>

struct CTiffGeometry {
    std::uint32_t nWidth = 0;
    std::uint32_t nHeight = 0;
    int nBits = 0;            // per sample
    int nSamplesPerPlane = 0; // all samples when interleaved, 1 when planar
    int nPlanes = 0;

    // Bytes of one decoded row of one plane.
    std::size_t RowBytes() const {
        return (static_cast<std::size_t>(nWidth) * nSamplesPerPlane * nBits + 7) / 8;
    }
};

// Copies every decoded row into the buffer rowOf(plane, y) returns, which holds at least
// RowBytes() bytes. False when the data cannot be decoded or does not fit the geometry.
bool ReadTiffPlanes(TIFF* tif, const CTiffGeometry& geometry,
                    const std::function<std::uint8_t*(int plane, std::uint32_t y)>& rowOf);
