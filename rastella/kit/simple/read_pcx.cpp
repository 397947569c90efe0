// SPDX-License-Identifier: GPL-3.0-or-later
// PCX reader, and DCX: a table of offsets to PCX pictures, each one page.
#include "rastella/kit/codec_reader.h"
#include "rastella/kit/simple/byte_reader.h"
#include "rastella/kit/simple/pcx_image.h"

#include <algorithm>
#include <vector>

namespace {
constexpr std::uint32_t kDcxMagic = 987654321;
constexpr std::size_t kDcxMaxPages = 1023;
constexpr std::size_t kDcxTableBytes = 4 + (kDcxMaxPages + 1) * 4;

// Where each page lies in the file. A plain PCX file is one page that fills it.
struct CPageSpan {
    std::uint64_t nOffset = 0;
    std::uint64_t nLength = 0;
};

class CPcxReader final : public ICodecReader {
  public:
    CPcxReader(std::string path, bool dcx) : m_strPath(std::move(path)), m_bDcx(dcx) {}

    bool ReadHeader(CImageHeader& header) override {
        const auto pages = FindPages();
        if (pages.empty())
            return false;
        const auto first = ReadFileChunk(m_strPath, pages.front().nOffset, kPcxHeaderBytes);
        CPcxLayout layout;
        if (!first || !ParsePcxHeader(first->View(), layout))
            return false;
        header.nWidth = layout.nWidth;
        header.nHeight = layout.nHeight;
        header.nBitsPerPixel = layout.FileBits();
        header.nColorsUsed = layout.ColoursUsed();
        header.nPages = static_cast<int>(pages.size());
        header.bVector = false;
        return true;
    }

    std::unique_ptr<CDibSection> Decode(int page, int, int) override {
        const auto pages = FindPages();
        if (page < 0 || static_cast<std::size_t>(page) >= pages.size())
            return nullptr;
        const CPageSpan span = pages[static_cast<std::size_t>(page)];
        const auto bytes = ReadFileChunk(m_strPath, span.nOffset, span.nLength);
        return bytes ? DecodePcx(bytes->View()) : nullptr;
    }

  private:
    std::vector<CPageSpan> FindPages() const {
        if (!m_bDcx) {
            const auto probe = ReadFileChunk(m_strPath, 0, 0);
            if (!probe)
                return {};
            return {CPageSpan{0, probe->nFileSize}};
        }
        const auto table = ReadFileChunk(m_strPath, 0, kDcxTableBytes);
        if (!table)
            return {};
        std::vector<std::uint64_t> offsets;
        for (std::size_t i = 0; i < kDcxMaxPages; ++i) {
            const std::uint32_t offset = table->View().U32(4 + i * 4);
            // The list ends with a zero; a page that lies outside the file ends it too.
            if (offset == 0 || offset >= table->nFileSize)
                break;
            offsets.push_back(offset);
        }
        // A page's bytes run to the next page that starts after it, or to the end of the file:
        // an 8-bit page keeps its palette at its very end.
        std::vector<std::uint64_t> starts = offsets;
        std::sort(starts.begin(), starts.end());
        std::vector<CPageSpan> pages;
        for (const std::uint64_t offset : offsets) {
            const auto next = std::upper_bound(starts.begin(), starts.end(), offset);
            const std::uint64_t end = next == starts.end() ? table->nFileSize : *next;
            pages.push_back(CPageSpan{offset, end - offset});
        }
        return pages;
    }

    std::string m_strPath;
    bool m_bDcx;
};
} // namespace

std::unique_ptr<ICodecReader> OpenPcxReader(const std::string& path) {
    const auto head = ReadFileChunk(path, 0, 4);
    if (!head)
        return nullptr;
    const CByteView bytes = head->View();
    if (bytes.Has(0, 4) && bytes.U32(0) == kDcxMagic)
        return std::make_unique<CPcxReader>(path, true);
    if (bytes.U8(0) == 0x0A && bytes.Has(0, 3) && bytes.U8(2) <= 1)
        return std::make_unique<CPcxReader>(path, false);
    return nullptr;
}
