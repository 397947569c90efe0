// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the transform and saving tests: images made to order, a scratch folder, the option
// variables put back after each test, and the independent readers that look at written files.

#include "rastella/rastella.h"
#include "tests/kit_encode/independent_readers.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_data.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// A 24-bit image whose pixel (x, y) has the colour color(x, y).
HIMAGE NewImage(int width, int height, const std::function<COLORREF(int, int)>& color);
// A 24-bit image of many colours: a gradient with a hard edge down the middle.
HIMAGE NewPhoto(int width, int height);
// An 8-bit image using every entry of a 256-colour palette.
HIMAGE NewPaletteImage(int width, int height);
// The colour of one pixel of an image at its own size.
COLORREF ImagePixel(HIMAGE image, int x, int y);

// Sets the option variables back to what they held when the guard was made.
class COptionVariablesGuard {
  public:
    COptionVariablesGuard();
    ~COptionVariablesGuard();
    COptionVariablesGuard(const COptionVariablesGuard&) = delete;
    COptionVariablesGuard& operator=(const COptionVariablesGuard&) = delete;

  private:
    std::vector<int> m_arrInts;
    std::string m_strArtist;
    std::string m_strCopyright;
};

bool FileExists(const std::string& path);
