// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures opened through the kit and drawn into test canvases, and their comparison with the
// reference decodes of the modern-format test files.

#include "rastella/kit/kit.h"
#include "tests/platform/test_canvas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// The image at its own size, drawn 1:1 into a 24-bit canvas; null when it does not draw.
std::unique_ptr<CTestCanvas> Render(HIMAGE image);
std::unique_ptr<CTestCanvas> RenderPath(const std::string& path);
// The picture at path drawn into a width x height canvas.
std::unique_ptr<CTestCanvas> RenderScaled(const std::string& path, int width, int height);

// Peak signal-to-noise ratio of two equally sized surfaces, 99 dB when they are equal.
double Psnr(const CDibSection& a, const CDibSection& b);

Bytes ReadBytes(const std::string& path);

// The picture at path opens as a 24-bit width x height image and draws within maxMean (mean
// absolute difference per channel) and minPsnr of the PNG at reference.
void ExpectDecodesLike(const std::string& path, const std::string& reference, int width, int height,
                       double maxMean, double minPsnr);
