// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/kit_simple/test_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

std::string CorpusPath(const std::string& relative) {
    return std::string(GALVISTA_CORPUS_DIR) + "/" + relative;
}

COLORREF PixelAt(const CDibSection& dib, int x, int y) {
    const std::uint8_t* row = dib.Row(y);
    int index = 0;
    switch (dib.BitsPerPixel()) {
    case 24:
    case 32: {
        const std::uint8_t* p = row + x * (dib.BitsPerPixel() / 8);
        return RGB(p[2], p[1], p[0]);
    }
    case 8:
        index = row[x];
        break;
    case 4:
        index = (row[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F;
        break;
    case 1:
        index = (row[x / 8] >> (7 - (x & 7))) & 1;
        break;
    default:
        throw std::logic_error("unexpected depth");
    }
    const RGBQUAD q = dib.palette.at(static_cast<std::size_t>(index));
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

bool SameColours(const CDibSection& a, const CDibSection& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (PixelAt(a, x, y) != PixelAt(b, x, y))
                return false;
    return true;
}

CDecoded DecodeFile(ReaderOpener open, const std::string& path, int page) {
    CDecoded result;
    auto reader = open(path);
    result.bOpened = reader != nullptr;
    if (!reader)
        return result;
    result.bHeader = reader->ReadHeader(result.header);
    if (result.bHeader)
        result.pixels = reader->Decode(page, 0, 0);
    return result;
}

CScratchFolder::CScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kit-simple-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder");
    m_path = pattern;
}

CScratchFolder::~CScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string CScratchFolder::Write(const std::string& name,
                                  const std::vector<std::uint8_t>& bytes) const {
    const auto path = m_path / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

std::string CScratchFolder::Write(const std::string& name, const std::string& text) const {
    return Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void PutU16(std::vector<std::uint8_t>& bytes, unsigned value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    PutU16(bytes, value & 0xFFFF);
    PutU16(bytes, value >> 16);
}
