// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/kit_encode/encode_test_support.h"

#include "rastella/kit/encode/dib_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Builds pictures for the encoder tests and measures how closely a written file matches them.
// MakePicture fills a palette picture from an index pattern, or a 24 or 32-bit one from gradients.
// RgbHex turns a picture into hex text, the common form for comparison: Psnr converts both
// pictures, PsnrAgainstHex takes its second side as text already, and both end in PsnrOfHex.
std::unique_ptr<CDibSection> MakePicture(int width, int height, int bitsPerPixel, RGBQUAD zero,
                                         RGBQUAD one) {
    auto picture = CreateDibSection(width, height, bitsPerPixel);
    if (bitsPerPixel <= 8) {
        const int entries = 1 << bitsPerPixel;
        if (bitsPerPixel == 1) {
            picture->palette = {zero, one};
        } else {
            // Green falls by one per entry, so no two of up to 256 entries are equal. Entry 10
            // gets blue 370 - 256 = 114, green 245 and red 113.
            for (int i = 0; i < entries; ++i)
                picture->palette.push_back(RGBQUAD{static_cast<BYTE>(i * 37),
                                                   static_cast<BYTE>(255 - i),
                                                   static_cast<BYTE>(i * 11 + 3), 0});
        }
        picture->bmih.biClrUsed = static_cast<DWORD>(entries);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                SetPaletteIndex(picture->Row(y), x, bitsPerPixel,
                                (x * 7 + y * 3 + x / 5) % entries);
        return picture;
    }
    const int step = bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture->Row(y);
        for (int x = 0; x < width; ++x, row += step) {
            // Dividing by width - 1 lets the last column reach 255; max keeps a picture one pixel
            // wide from dividing by zero.
            row[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
            row[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
            row[2] = static_cast<std::uint8_t>(x < width / 2 ? 40 : 200); // a hard edge
            if (step == 4)
                row[3] = 0xAB; // unused byte: must never reach a file
        }
    }
    return picture;
}

std::string RgbHex(const CDibSection& picture) {
    static const char kDigits[] = "0123456789abcdef";
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(picture.Width()) * 3);
    std::string hex;
    for (int y = 0; y < picture.Height(); ++y) {
        ReadRowBgr(picture, y, bgr.data());
        for (std::size_t i = 0; i < bgr.size(); i += 3)
            for (int k : {2, 1, 0}) {
                hex += kDigits[bgr[i + k] >> 4];
                hex += kDigits[bgr[i + k] & 15];
            }
    }
    return hex;
}

namespace {

// Texts of unequal length, or empty ones as after a failed read, score 0 and so miss any positive
// threshold.
double PsnrOfHex(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.empty())
        return 0;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); i += 2) {
        const int va = std::stoi(a.substr(i, 2), nullptr, 16);
        const int vb = std::stoi(b.substr(i, 2), nullptr, 16);
        sum += (va - vb) * (va - vb);
    }
    const double mse = sum / (a.size() / 2);
    // Equal pictures have no finite ratio, so they get 99. A mean squared error of 65.025 gives 10
    // * log10(1000) = 30 dB.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

} // namespace

double Psnr(const CDibSection& a, const CDibSection& b) {
    return PsnrOfHex(RgbHex(a), RgbHex(b));
}

double PsnrAgainstHex(const CDibSection& picture, const std::string& rgbHex) {
    return PsnrOfHex(RgbHex(picture), rgbHex);
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
