// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/test_data.h"

#include "tests/support/child_program.h"

#include <algorithm>
#include <vector>

// Gives tests the path of a data file, tells whether gs can be found, and computes the
// quantisation values to expect for a JPEG quality.
std::string TestDataPath(const std::string& relative) {
    return std::string(GALVISTA_TEST_DATA_DIR) + "/" + relative;
}

bool GhostscriptInstalled() {
    return !FindOnPath("gs").empty();
}

std::string ScaledLumaTable(int quality) {
    static const int kTable[64] = {16,  11,  10,  16,  24, 40, 51,  61,  12,  12,  14,  19,  26,
                                   58,  60,  55,  14,  13, 16, 24,  40,  57,  69,  56,  14,  17,
                                   22,  29,  51,  87,  80, 62, 18,  22,  37,  56,  68,  109, 103,
                                   77,  24,  35,  55,  64, 81, 104, 113, 92,  49,  64,  78,  87,
                                   103, 121, 120, 101, 72, 92, 95,  98,  112, 100, 103, 99};
    // Quality must not be 0. 25 gives 200 (doubled), 50 gives 100 (unchanged), 75 gives 50
    // (halved) and 100 gives 0, where the clamp below makes each value 1.
    const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
    std::vector<int> values;
    for (const int value : kTable)
        values.push_back(std::clamp((value * scale + 50) / 100, 1, 255));
    // Sorted as numbers before becoming text, since as text "10" would come before "9".
    std::sort(values.begin(), values.end());
    std::string text;
    for (const int value : values)
        text += (text.empty() ? "" : ",") + std::to_string(value);
    return text;
}
