// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the encoder tests: generated pictures, a scratch folder, and the independent
// readers that look at what the writers produced.

#include "platform/drawing/dib_section.h"
#include "tests/kit_encode/independent_readers.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_data.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// A picture with a distinct, structured colour at every pixel: a smooth gradient with a few hard
// edges for direct colour, every palette entry in use for 1, 4 and 8 bits. A one-bit picture
// gets the given two palette colours (black and white unless told otherwise).
std::unique_ptr<CDibSection> MakePicture(int width, int height, int bitsPerPixel,
                                         RGBQUAD zero = {0, 0, 0, 0},
                                         RGBQUAD one = {255, 255, 255, 0});

// The picture as red, green, blue bytes in hex, the way the reader prints pixels.
std::string RgbHex(const CDibSection& picture);
// Peak signal-to-noise ratio in dB between two equally sized pictures of any depth.
double Psnr(const CDibSection& a, const CDibSection& b);
// Peak signal-to-noise ratio between a picture and red, green, blue bytes in hex.
double PsnrAgainstHex(const CDibSection& picture, const std::string& rgbHex);

void WriteFileBytes(const std::string& path, const std::string& bytes);
