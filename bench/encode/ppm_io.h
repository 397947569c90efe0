// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Binary PPM files for the whole-process benchmark tools: the format every program compared
// here reads and writes without a codec in the way.

#include "platform/drawing/dib_section.h"

#include <memory>

// A 24-bit picture from a P6 file with a maximum of 255; null when it is not one.
std::unique_ptr<CDibSection> ReadPpm(const char* path);
bool WritePpm(const char* path, const CDibSection& picture);
// Peak signal-to-noise ratio in dB of two equally sized pictures; negative when they differ in
// size.
double Psnr(const CDibSection& a, const CDibSection& b);
