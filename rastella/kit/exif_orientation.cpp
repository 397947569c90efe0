// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/exif_orientation.h"

#include <cstring>

namespace {
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;

class CTiffBytes {
  public:
    CTiffBytes(const std::uint8_t* data, std::size_t size, bool bigEndian)
        : m_pData(data), m_nSize(size), m_bBigEndian(bigEndian) {}

    bool Has(std::size_t offset, std::size_t length) const {
        return offset <= m_nSize && length <= m_nSize - offset;
    }
    std::uint16_t U16(std::size_t at) const {
        return m_bBigEndian ? static_cast<std::uint16_t>(m_pData[at] << 8 | m_pData[at + 1])
                            : static_cast<std::uint16_t>(m_pData[at + 1] << 8 | m_pData[at]);
    }
    std::uint32_t U32(std::size_t at) const {
        return m_bBigEndian ? static_cast<std::uint32_t>(U16(at)) << 16 | U16(at + 2)
                            : static_cast<std::uint32_t>(U16(at + 2)) << 16 | U16(at);
    }

  private:
    const std::uint8_t* m_pData;
    std::size_t m_nSize;
    bool m_bBigEndian;
};
} // namespace

int ExifOrientation(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kExifId[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (!data || size < 6 + 8 || std::memcmp(data, kExifId, 6) != 0)
        return 1;
    const std::uint8_t* tiff = data + 6;
    const std::size_t tiffSize = size - 6;
    bool bigEndian = false;
    if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else if (!(tiff[0] == 'I' && tiff[1] == 'I'))
        return 1;
    const CTiffBytes bytes(tiff, tiffSize, bigEndian);
    if (bytes.U16(2) != 42)
        return 1;
    const std::size_t ifd = bytes.U32(4);
    if (!bytes.Has(ifd, 2))
        return 1;
    const std::size_t entries = bytes.U16(ifd);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = ifd + 2 + i * 12;
        if (!bytes.Has(entry, 12))
            return 1;
        if (bytes.U16(entry) != kOrientationTag)
            continue;
        if (bytes.U16(entry + 2) != kTypeShort || bytes.U32(entry + 4) < 1)
            return 1;
        const int value = bytes.U16(entry + 8);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}
