// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the simple-format reader tests: corpus paths, pixel access at any depth, and a
// temporary folder for generated files.

#include "platform/dib_section.h"
#include "rastella/kit/codec_reader.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

std::string CorpusPath(const std::string& relative);

// The colour at (x, y), top row 0, as RGB(r, g, b), for 1, 4, 8 and 24 bit DIBs.
COLORREF PixelAt(const CDibSection& dib, int x, int y);

// Both pictures have the same size and show the same colours everywhere.
bool SameColours(const CDibSection& a, const CDibSection& b);

// Header and first page of a file through the given opener; null pixels when anything fails.
struct CDecoded {
    bool bOpened = false;
    bool bHeader = false;
    CImageHeader header;
    std::unique_ptr<CDibSection> pixels;
};
using ReaderOpener = std::unique_ptr<ICodecReader> (*)(const std::string&);
CDecoded DecodeFile(ReaderOpener open, const std::string& path, int page = 0);

// A fresh folder under the temporary folder, removed with the object.
class CScratchFolder {
  public:
    CScratchFolder();
    ~CScratchFolder();
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    // Writes bytes to name inside the folder and returns the file's path.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    std::string Write(const std::string& name, const std::string& text) const;
    const std::filesystem::path& Path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

std::vector<std::uint8_t> ReadAll(const std::string& path);

// Little-endian appends for building small files by hand.
void PutU16(std::vector<std::uint8_t>& bytes, unsigned value);
void PutU32(std::vector<std::uint8_t>& bytes, std::uint32_t value);
