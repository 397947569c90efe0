// SPDX-License-Identifier: GPL-3.0-or-later
// EPS reader: a drawing, rendered by Ghostscript at whatever size it is drawn at. Without
// Ghostscript on PATH no EPS file opens. The drawing is a program from outside: it may read
// nothing but itself and write nothing but the picture.
#include "rastella/kit/codec_reader.h"
#include "rastella/kit/simple/byte_reader.h"
#include "rastella/kit/simple/child_process.h"
#include "rastella/kit/simple/eps_header.h"
#include "rastella/kit/simple/eps_time_limit.h"
#include "rastella/kit/simple/pixel_helpers.h"
#include "rastella/kit/simple/ppm_image.h"

#include <charconv>
#include <cmath>

namespace {
constexpr const char* kRendererName = "gs";
// Room for the header of the renderer's pixel stream, comment included.
constexpr std::size_t kPpmHeaderRoom = 4096;

// Locale-independent: the arguments are read by the renderer, whatever the user's locale.
std::string FormatNumber(double value) {
    char text[64];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6).ptr;
    return std::string(text, end);
}

bool ReadBounds(const std::string& path, CEpsBounds& bounds) {
    const auto head = ReadFileChunk(path, 0, kEpsCommentBytes);
    if (!head)
        return false;
    const auto section = FindEpsPostScript(head->View(), head->nFileSize);
    if (!section)
        return false;
    const std::uint64_t span = std::min<std::uint64_t>(section->nLength, kEpsCommentBytes);
    const auto start = ReadFileChunk(path, section->nOffset, span);
    if (!start || !StartsAsEps(start->View()))
        return false;
    switch (FindEpsBoundingBox(start->View(), false, bounds)) {
    case EEpsBoxSearch::Found:
        return true;
    case EEpsBoxSearch::Missing:
        return false;
    case EEpsBoxSearch::AtEnd:
        break;
    }
    const auto trailer = ReadFileChunk(path, section->nOffset + section->nLength - span, span);
    return trailer && FindEpsBoundingBox(trailer->View(), true, bounds) == EEpsBoxSearch::Found;
}

// The drawing's size in pixels at one pixel per point, scaled down to the pixel limit when
// its box is larger.
bool SizeOf(const CEpsBounds& bounds, int& width, int& height) {
    double w = std::max(1.0, std::round(bounds.Width()));
    double h = std::max(1.0, std::round(bounds.Height()));
    if (w * h > static_cast<double>(kMaxImagePixels)) {
        const double shrink = std::sqrt(static_cast<double>(kMaxImagePixels) / (w * h));
        w = std::max(1.0, std::floor(w * shrink));
        h = std::max(1.0, std::floor(h * shrink));
    }
    if (!FitsInDib(static_cast<std::int64_t>(std::min(w, 1e12)),
                   static_cast<std::int64_t>(std::min(h, 1e12)), 24))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

class CEpsReader final : public ICodecReader {
  public:
    CEpsReader(std::string path, std::string renderer)
        : m_strPath(std::move(path)), m_strRenderer(std::move(renderer)) {}

    bool ReadHeader(CImageHeader& header) override {
        CEpsBounds bounds;
        int width = 0, height = 0;
        if (!ReadBounds(m_strPath, bounds) || !SizeOf(bounds, width, height))
            return false;
        header.nWidth = width;
        header.nHeight = height;
        header.nBitsPerPixel = 24;
        header.nColorsUsed = 0;
        header.nPages = 1;
        header.bVector = true;
        return true;
    }

    std::unique_ptr<CDibSection> Decode(int page, int width, int height) override {
        CEpsBounds bounds;
        if (page != 0 || !ReadBounds(m_strPath, bounds))
            return nullptr;
        if ((width <= 0 || height <= 0) && !SizeOf(bounds, width, height))
            return nullptr;
        if (!FitsInDib(width, height, 24))
            return nullptr;
        // Ghostscript under -dSAFER reads and writes only its own temporary folder besides the
        // files it is named: it gets an empty one of its own, as its home too, and an
        // environment with nothing else in it (GS_OPTIONS or GS_LIB could widen what it may
        // do). The drawing comes on stdin, so no path of the user's is named at all.
        const CPrivateFolder scratch;
        if (scratch.Path().empty())
            return nullptr;
        CProgramSetup setup;
        setup.arrEnvironment = {"TMPDIR=" + scratch.Path(), "TEMP=" + scratch.Path(),
                                "HOME=" + scratch.Path()};
        setup.strInputFile = m_strPath;
        setup.strFolder = scratch.Path();
        // The resolution makes the bounding box fill exactly width x height pixels; the
        // translation moves its corner to the page's origin. The picture comes back through a
        // pipe, so nothing is left on disk when the run is killed; what the PostScript prints
        // goes to stderr, away from the pixels.
        const std::vector<std::string> arguments = {
            kRendererName,
            "-dSAFER",
            "-dBATCH",
            "-dNOPAUSE",
            "-dQUIET",
            "-sstdout=%stderr",
            "-sDEVICE=ppmraw",
            "-dTextAlphaBits=4",
            "-dGraphicsAlphaBits=4",
            "-g" + std::to_string(width) + "x" + std::to_string(height),
            "-r" + FormatNumber(72.0 * width / bounds.Width()) + "x" +
                FormatNumber(72.0 * height / bounds.Height()),
            "-sOutputFile=-",
            "-c",
            FormatNumber(-bounds.fLeft) + " " + FormatNumber(-bounds.fBottom) + " translate",
            "-f",
            "-_", // standard input read as a file: "-" reads it as typed input, far slower
        };
        // The first page only: a file that draws more pages sends them after it.
        CProgramOutput output;
        output.nKeep = kPpmHeaderRoom + static_cast<std::size_t>(width) * height * 3;
        switch (RunProgram(m_strRenderer, arguments, NextEpsTimeLimit(), setup, &output)) {
        case EProgramEnd::Succeeded:
            break;
        case EProgramEnd::TimedOut:
            NoteEpsTimeout();
            return nullptr;
        case EProgramEnd::Failed:
            return nullptr;
        }
        auto dib = DecodePpm(CByteView(output.arrBytes));
        if (!dib || dib->Width() != width || dib->Height() != height)
            return nullptr;
        return dib;
    }

  private:
    std::string m_strPath;
    std::string m_strRenderer;
};
} // namespace

std::unique_ptr<ICodecReader> OpenEpsReader(const std::string& path) {
    const auto head = ReadFileChunk(path, 0, 256);
    if (!head || !FindEpsPostScript(head->View(), head->nFileSize))
        return nullptr;
    std::string renderer = FindProgramOnPath(kRendererName);
    if (renderer.empty())
        return nullptr;
    return std::make_unique<CEpsReader>(path, std::move(renderer));
}
