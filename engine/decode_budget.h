// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memory a conversion lets its pictures take at once. A picture's cost is estimated from its
// header before any pixel is decoded; pictures are converted side by side only while their costs
// together stay within the budget, and a picture that alone exceeds it is converted alone.

#include <condition_variable>
#include <cstdint>
#include <mutex>

// What the decodes of a run may hold at once, whatever the folder holds.
inline constexpr std::uint64_t kDecodeBudgetBytes = std::uint64_t{1} << 30;

// A size a picture is drawn at; 0 x 0 keeps the picture's own size.
struct CDrawTarget {
    int m_nWidth = 0;
    int m_nHeight = 0;
};

// What a picture's decode costs depends on its format: a JPEG is decoded at a reduced scale
// when drawn smaller; a WebP holds a 4-byte decode beside the 3-byte picture (a still picture
// with alpha or turned upright, the first frame of an animation on its canvas).
enum class ESourceFormat { kOther, kJpeg, kWebp };

// The extra outputs of a picture; 0 x 0 for one that is not written. The screen-size copy is
// drawn from the full-size pixels, the double-density thumbnail from the picture, and the
// thumbnail then from the double's decode.
struct CExtraDraws {
    CDrawTarget m_screen;
    CDrawTarget m_thumbDouble;
};

// What converting one picture of width x height holds at its peak: the pixels decoded for each
// of its draws, at 4 bytes a pixel (a palette decode and its 24-bit copy together; 7 for a
// WebP), and the canvas the draw fills. A JPEG drawn smaller is decoded at the smallest eighth of
// its size that still covers the target, but its decoder may hold coefficients of the full size. An
// extra output's canvas is held beside the draw it is made from.
std::uint64_t PictureCost(int width, int height, ESourceFormat format, const CDrawTarget& full,
                          const CDrawTarget& thumbnail, const CExtraDraws& extras = {});

// Pictures take their cost in turns 0, 1, 2 ... (their order in the run), each turn once, so
// that no picture waits for memory a later one holds: a picture may wait for earlier ones to
// finish, never the other way round. A cost of 0 only passes the turn.
class CDecodeBudget {
  public:
    explicit CDecodeBudget(std::uint64_t bytes) : m_nBytes(bytes) {}

    // Takes the cost when it is this turn's and fits beside what is taken, or nothing else is
    // taken; false otherwise.
    bool TryTake(int turn, std::uint64_t cost);
    // Waits until TryTake(turn, cost) succeeds.
    void Take(int turn, std::uint64_t cost);
    // Gives back a cost taken.
    void Give(std::uint64_t cost);

  private:
    bool Fits(int turn, std::uint64_t cost) const;
    void Note(std::uint64_t cost);

    const std::uint64_t m_nBytes;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nTurn = 0;
    std::uint64_t m_nTaken = 0;
    int m_nHolders = 0;
};
