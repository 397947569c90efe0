// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/decode_budget.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kBytesPerPixel = 4;
constexpr std::uint64_t kWebpBytesPerPixel = 7;
// The JPEG decoder's own work memory is capped at this much.
constexpr std::uint64_t kJpegDecoderCap = std::uint64_t{512} << 20;

std::uint64_t Pixels(std::uint64_t width, std::uint64_t height) {
    return width * height;
}

std::uint64_t Canvas(const CDrawTarget& target) {
    return Pixels(std::max(target.m_nWidth, 0), std::max(target.m_nHeight, 0)) * kBytesPerPixel;
}

std::uint64_t ScaledSize(int size, int eighths) {
    return (static_cast<std::uint64_t>(size) * eighths + 7) / 8;
}

std::uint64_t DrawCost(int width, int height, ESourceFormat format, const CDrawTarget& target) {
    const bool jpeg = format == ESourceFormat::kJpeg;
    const std::uint64_t decoded =
        format == ESourceFormat::kWebp ? kWebpBytesPerPixel : kBytesPerPixel;
    const bool reduced = target.m_nWidth > 0 && target.m_nHeight > 0 &&
                         (target.m_nWidth < width || target.m_nHeight < height);
    const std::uint64_t canvas =
        reduced ? Pixels(target.m_nWidth, target.m_nHeight) * kBytesPerPixel : 0;
    // Enlarging: the whole picture and the larger canvas.
    const std::uint64_t enlarged =
        Pixels(std::max(target.m_nWidth, 0), std::max(target.m_nHeight, 0)) * kBytesPerPixel;
    if (!jpeg || !reduced)
        return Pixels(width, height) * decoded + (reduced ? canvas : enlarged) +
               (jpeg ? std::min(Pixels(width, height) * 3, kJpegDecoderCap) : 0);
    int eighths = 8;
    for (int e = 1; e < 8; ++e)
        if (ScaledSize(width, e) >= static_cast<std::uint64_t>(target.m_nWidth) &&
            ScaledSize(height, e) >= static_cast<std::uint64_t>(target.m_nHeight)) {
            eighths = e;
            break;
        }
    return Pixels(ScaledSize(width, eighths), ScaledSize(height, eighths)) * kBytesPerPixel +
           canvas + std::min(Pixels(width, height) * 3, kJpegDecoderCap);
}

} // namespace

std::uint64_t PictureCost(int width, int height, ESourceFormat format, const CDrawTarget& full,
                          const CDrawTarget& thumbnail, const CExtraDraws& extras) {
    if (width <= 0 || height <= 0)
        return 0;
    const bool thumbDouble =
        extras.m_thumbDouble.m_nWidth > 0 && extras.m_thumbDouble.m_nHeight > 0;
    const std::uint64_t fullPeak = DrawCost(width, height, format, full) + Canvas(extras.m_screen);
    const std::uint64_t thumbnailPeak =
        thumbDouble ? DrawCost(width, height, format, extras.m_thumbDouble) + Canvas(thumbnail)
                    : DrawCost(width, height, format, thumbnail);
    return std::max(fullPeak, thumbnailPeak);
}

bool CDecodeBudget::Fits(int turn, std::uint64_t cost) const {
    return turn == m_nTurn &&
           (cost == 0 || m_nHolders == 0 || (cost <= m_nBytes && m_nTaken + cost <= m_nBytes));
}

void CDecodeBudget::Note(std::uint64_t cost) {
    ++m_nTurn;
    if (cost > 0) {
        m_nTaken += cost;
        ++m_nHolders;
    }
    m_changed.notify_all(); // the next turn may fit now
}

bool CDecodeBudget::TryTake(int turn, std::uint64_t cost) {
    std::lock_guard lock(m_mutex);
    if (!Fits(turn, cost))
        return false;
    Note(cost);
    return true;
}

void CDecodeBudget::Take(int turn, std::uint64_t cost) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return Fits(turn, cost); });
    Note(cost);
}

void CDecodeBudget::Give(std::uint64_t cost) {
    if (cost == 0)
        return;
    std::lock_guard lock(m_mutex);
    m_nTaken -= cost;
    --m_nHolders;
    m_changed.notify_all();
}
