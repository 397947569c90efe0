// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drawing/gdi_resample.h"

#include "platform/drawing/thread_budget.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace {
constexpr int kWeightBits = 14;
constexpr int kOne = 1 << kWeightBits;
// The horizontal pass keeps 7 bits of fraction: enough precision, and the vertical sums of
// 14-bit weights times these values still fit in 32 bits, cubic overshoot included.
constexpr int kMiddleShift = kWeightBits - 7;
constexpr int kFinalShift = kWeightBits + 7;
// Below this many source pixels touched a second thread costs more than it saves.
constexpr std::size_t kParallelWork = std::size_t{1} << 20;

// The source pixels that make up each visible output pixel along one axis, with their weights
// in fixed point (each output's weights add up to kOne).
struct CAxisWeights {
    int nCount = 0;
    int nTaps = 0;
    int nSourceMin = 0;
    int nSourceEnd = 0;
    std::vector<int> arrStart;
    std::vector<int> arrTaps;
    std::vector<std::int16_t> arrWeights; // nTaps per output
};

double CubicWeight(double d) {
    // Catmull-Rom: interpolates exactly at whole pixels and keeps edges crisp when enlarging.
    d = std::fabs(d);
    if (d < 1)
        return 1.5 * d * d * d - 2.5 * d * d + 1;
    if (d < 2)
        return -0.5 * d * d * d + 2.5 * d * d - 4 * d + 2;
    return 0;
}

// Weights over source indices [first, first + weights.size()), before clamping to the image.
void FilterTaps(double start, double scale, int relative, EResampleFilter filter, int& first,
                std::vector<double>& weights) {
    weights.clear();
    if (filter == EResampleFilter::Nearest) {
        first = static_cast<int>(std::floor(start + (relative + 0.5) * scale));
        weights.push_back(1);
    } else if (scale > 1) {
        // Area average: each source pixel counts by how much of it the output pixel covers.
        const double a = start + relative * scale;
        const double b = a + scale;
        first = static_cast<int>(std::floor(a));
        const int last = static_cast<int>(std::ceil(b)) - 1;
        for (int j = first; j <= last; ++j)
            weights.push_back(std::min(b, j + 1.0) - std::max(a, static_cast<double>(j)));
    } else {
        const double centre = start + (relative + 0.5) * scale - 0.5;
        const int base = static_cast<int>(std::floor(centre));
        first = base - 1;
        for (int j = base - 1; j <= base + 2; ++j)
            weights.push_back(CubicWeight(centre - j));
    }
}

// Folds taps that fall outside [0, size) onto the edge pixels and converts to fixed point.
void StoreTaps(int first, const std::vector<double>& weights, int size, std::vector<double>& merged,
               CAxisWeights& axis, int output) {
    int lo = std::clamp(first, 0, size - 1);
    int hi = std::clamp(first + static_cast<int>(weights.size()) - 1, 0, size - 1);
    merged.assign(static_cast<std::size_t>(hi - lo + 1), 0.0);
    double sum = 0;
    for (std::size_t k = 0; k < weights.size(); ++k) {
        const int j = std::clamp(first + static_cast<int>(k), 0, size - 1);
        merged[static_cast<std::size_t>(j - lo)] += weights[k];
        sum += weights[k];
    }
    // Trim taps that carry nothing so the loops stay short.
    while (hi > lo && merged.back() == 0) {
        merged.pop_back();
        --hi;
    }
    std::size_t skip = 0;
    while (lo + static_cast<int>(skip) < hi && merged[skip] == 0)
        ++skip;
    lo += static_cast<int>(skip);
    merged.erase(merged.begin(), merged.begin() + static_cast<std::ptrdiff_t>(skip));
    if (sum == 0) { // a window that misses the image: take the nearest edge pixel
        merged.assign(1, 1.0);
        sum = 1;
        hi = lo;
    }
    std::int16_t* out = &axis.arrWeights[static_cast<std::size_t>(output) * axis.nTaps];
    int total = 0;
    std::size_t largest = 0;
    for (std::size_t k = 0; k < merged.size(); ++k) {
        out[k] = static_cast<std::int16_t>(std::lround(merged[k] / sum * kOne));
        total += out[k];
        if (merged[k] > merged[largest])
            largest = k;
    }
    out[largest] = static_cast<std::int16_t>(out[largest] + (kOne - total));
    axis.arrStart[static_cast<std::size_t>(output)] = lo;
    axis.arrTaps[static_cast<std::size_t>(output)] = static_cast<int>(merged.size());
    axis.nSourceMin = std::min(axis.nSourceMin, lo);
    axis.nSourceEnd = std::max(axis.nSourceEnd, lo + static_cast<int>(merged.size()));
}

// Outputs [visibleBegin, visibleEnd) of a destination span [destBegin, destBegin + destLength)
// that shows the source span [start, start + length) of an axis of size sourceSize.
CAxisWeights ComputeAxis(int sourceSize, double start, double length, int destBegin, int destLength,
                         int visibleBegin, int visibleEnd, EResampleFilter filter) {
    CAxisWeights axis;
    const double scale = length / destLength;
    axis.nCount = visibleEnd - visibleBegin;
    if (filter == EResampleFilter::Nearest)
        axis.nTaps = 1;
    else if (scale > 1)
        axis.nTaps = static_cast<int>(std::ceil(scale)) + 1;
    else
        axis.nTaps = 4;
    axis.nSourceMin = sourceSize;
    axis.nSourceEnd = 0;
    axis.arrStart.resize(static_cast<std::size_t>(axis.nCount));
    axis.arrTaps.resize(static_cast<std::size_t>(axis.nCount));
    axis.arrWeights.assign(static_cast<std::size_t>(axis.nCount) * axis.nTaps, 0);
    std::vector<double> weights;
    std::vector<double> merged;
    for (int i = 0; i < axis.nCount; ++i) {
        int first = 0;
        FilterTaps(start, scale, visibleBegin + i - destBegin, filter, first, weights);
        StoreTaps(first, weights, sourceSize, merged, axis, i);
    }
    return axis;
}

// Hands out source rows as blue-green-red bytes, starting at the first column the horizontal
// pass reads.
class CRowSource {
  public:
    CRowSource(const CDibSection& source, int columnBegin, int columnEnd)
        : m_source(source), m_nBegin(columnBegin), m_nEnd(columnEnd) {
        if (source.BitsPerPixel() != 24)
            m_arrScratch.resize(static_cast<std::size_t>(columnEnd - columnBegin) * 3);
        if (source.BitsPerPixel() <= 8)
            for (std::size_t i = 0; i < source.palette.size() && i < m_arrLookup.size(); ++i)
                m_arrLookup[i] = source.palette[i];
    }

    const std::uint8_t* Row(int y) {
        const std::uint8_t* row = m_source.Row(y);
        const int bits = m_source.BitsPerPixel();
        if (bits == 24)
            return row + static_cast<std::size_t>(m_nBegin) * 3;
        std::uint8_t* out = m_arrScratch.data();
        for (int x = m_nBegin; x < m_nEnd; ++x, out += 3) {
            if (bits == 32) {
                const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
                out[0] = p[0];
                out[1] = p[1];
                out[2] = p[2];
                continue;
            }
            int index = 0;
            if (bits == 8)
                index = row[x];
            else if (bits == 4)
                index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
            else
                index = (row[x >> 3] >> (7 - (x & 7))) & 1;
            const RGBQUAD& c = m_arrLookup[static_cast<std::size_t>(index)];
            out[0] = c.rgbBlue;
            out[1] = c.rgbGreen;
            out[2] = c.rgbRed;
        }
        return m_arrScratch.data();
    }

  private:
    const CDibSection& m_source;
    int m_nBegin;
    int m_nEnd;
    std::vector<std::uint8_t> m_arrScratch;
    std::array<RGBQUAD, 256> m_arrLookup{}; // missing palette entries show black
};

void HorizontalPass(const std::uint8_t* bgr, const CAxisWeights& ax, std::int32_t* out) {
    for (int i = 0; i < ax.nCount; ++i, out += 3) {
        const std::uint8_t* p = bgr + static_cast<std::size_t>(ax.arrStart[i] - ax.nSourceMin) * 3;
        const std::int16_t* w = &ax.arrWeights[static_cast<std::size_t>(i) * ax.nTaps];
        std::int32_t b = 0, g = 0, r = 0;
        for (int k = 0; k < ax.arrTaps[i]; ++k, p += 3) {
            b += w[k] * p[0];
            g += w[k] * p[1];
            r += w[k] * p[2];
        }
        const int half = 1 << (kMiddleShift - 1);
        out[0] = (b + half) >> kMiddleShift;
        out[1] = (g + half) >> kMiddleShift;
        out[2] = (r + half) >> kMiddleShift;
    }
}

struct CJob {
    const CDibSection* pSource;
    CDibSection* pTarget;
    const CAxisWeights* pX;
    const CAxisWeights* pY;
    int nTargetX; // first visible target column
    int nTargetY; // first visible target row
};

// Produces visible output rows [rowBegin, rowEnd) of the job.
void RunBand(const CJob& job, int rowBegin, int rowEnd) {
    const CAxisWeights& ax = *job.pX;
    const CAxisWeights& ay = *job.pY;
    CRowSource rows(*job.pSource, ax.nSourceMin, ax.nSourceEnd);
    const std::size_t width = static_cast<std::size_t>(ax.nCount) * 3;
    // Horizontally resampled source rows, kept while some output row still needs them.
    const int slots = ay.nTaps;
    std::vector<std::int32_t> ring(width * static_cast<std::size_t>(slots));
    std::vector<int> ringRow(static_cast<std::size_t>(slots), -1);
    std::vector<std::int32_t> sum(width);
    const int bytes = job.pTarget->BitsPerPixel() / 8;
    for (int oy = rowBegin; oy < rowEnd; ++oy) {
        std::fill(sum.begin(), sum.end(), 0);
        const std::int16_t* wy = &ay.arrWeights[static_cast<std::size_t>(oy) * ay.nTaps];
        for (int k = 0; k < ay.arrTaps[oy]; ++k) {
            const int sy = ay.arrStart[oy] + k;
            const std::size_t slot = static_cast<std::size_t>(sy % slots);
            std::int32_t* h = &ring[slot * width];
            if (ringRow[slot] != sy) {
                HorizontalPass(rows.Row(sy), ax, h);
                ringRow[slot] = sy;
            }
            const std::int32_t w = wy[k];
            for (std::size_t i = 0; i < width; ++i)
                sum[i] += w * h[i];
        }
        std::uint8_t* out =
            job.pTarget->Row(job.nTargetY + oy) + static_cast<std::size_t>(job.nTargetX) * bytes;
        const std::int32_t half = 1 << (kFinalShift - 1);
        for (int x = 0; x < ax.nCount; ++x, out += bytes) {
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>(std::clamp(
                    (sum[static_cast<std::size_t>(x) * 3 + c] + half) >> kFinalShift, 0, 255));
            if (bytes == 4)
                out[3] = 0;
        }
    }
}

bool DepthReadable(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
}

// Large jobs are cut into bands that the calling thread and any idle lent threads share; each
// output row comes out the same whichever band computes it.
void RunParallel(const CJob& job, std::size_t work) {
    const int rows = job.pY->nCount;
    const int bands =
        work < kParallelWork ? 1 : std::clamp(LentThreadCount() + 1, 1, std::max(1, rows / 16));
    const auto bandEdge = [&](int i) {
        return static_cast<int>(static_cast<long long>(rows) * i / bands);
    };
    RunOnIdleThreads(bands, [&](int i) { RunBand(job, bandEdge(i), bandEdge(i + 1)); });
}
} // namespace

bool ResampleDib(const CDibSection& source, const CSourceWindow& window, CDibSection& target,
                 const RECT& destination, const RECT& clip, EResampleFilter filter) {
    const int targetBits = target.BitsPerPixel();
    if ((targetBits != 24 && targetBits != 32) || !DepthReadable(source.BitsPerPixel()))
        return false;
    const long long destWidth = static_cast<long long>(destination.right) - destination.left;
    const long long destHeight = static_cast<long long>(destination.bottom) - destination.top;
    if (destWidth <= 0 || destHeight <= 0 || !(window.dWidth > 0) || !(window.dHeight > 0) ||
        source.Width() <= 0 || source.Height() <= 0)
        return false;
    const long long left = std::max<long long>({destination.left, clip.left, 0});
    const long long top = std::max<long long>({destination.top, clip.top, 0});
    const long long right = std::min<long long>({destination.right, clip.right, target.Width()});
    const long long bottom =
        std::min<long long>({destination.bottom, clip.bottom, target.Height()});
    if (left >= right || top >= bottom)
        return true;
    try {
        const CAxisWeights ax = ComputeAxis(
            source.Width(), window.dX, window.dWidth, destination.left, static_cast<int>(destWidth),
            static_cast<int>(left), static_cast<int>(right), filter);
        const CAxisWeights ay = ComputeAxis(
            source.Height(), window.dY, window.dHeight, destination.top,
            static_cast<int>(destHeight), static_cast<int>(top), static_cast<int>(bottom), filter);
        const CJob job{&source, &target, &ax, &ay, static_cast<int>(left), static_cast<int>(top)};
        const std::size_t work = static_cast<std::size_t>(ax.nSourceEnd - ax.nSourceMin) *
                                     (ay.nSourceEnd - ay.nSourceMin) +
                                 static_cast<std::size_t>(ax.nCount) * ay.nCount;
        RunParallel(job, work);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
