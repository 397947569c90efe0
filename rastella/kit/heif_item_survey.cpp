// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/heif_item_survey.h"

#include "rastella/kit/hevc_sequence_header.h"
#include "rastella/kit/simple/byte_reader.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <span>
#include <vector>

namespace {
// A meta box describes items; real ones are a few kilobytes, grids of thousands of tiles less
// than a megabyte.
constexpr std::uint64_t kMaxMetaBytes = 16u << 20;
// Coded pictures are whole coding tree blocks, at most 64 pixels a side, cropped to the size
// declared; a sequence header may code that much more.
constexpr std::uint32_t kCodingBlock = 64;
// The meta box follows the ftyp box, after a few others at most; a file of millions of tiny
// boxes is not walked a read at a time to find it.
constexpr int kMaxBoxesBeforeMeta = 256;
// Writers pad small pictures into tiles of their usual size (512 pixels a side and less).
constexpr std::uint64_t kMinTileLimit = 1024;
// Only the sequence headers of an item's data are looked at; the rest is skipped unit by unit.
constexpr std::uint64_t kReadBlock = 64u << 10;

using Bytes = std::span<const std::uint8_t>;

// Does no bounds check: the caller makes sure that at + count lies inside bytes. The bytes 01 02
// give 258, and a count of 0 gives 0, which is how iloc fields of zero width come to read as 0.
std::uint64_t BigEndian(Bytes bytes, std::size_t at, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = (value << 8) | bytes[at + i];
    return value;
}

// Big-endian reads that fail once the bytes are used up.
class CBoxCursor {
  public:
    explicit CBoxCursor(Bytes bytes) : m_bytes(bytes) {}

    bool Read(std::size_t count, std::uint64_t& value) {
        // Compares with what is left, which cannot wrap because m_nPos never passes the end. On
        // failure neither the position nor value changes.
        if (m_bytes.size() - m_nPos < count)
            return false;
        value = BigEndian(m_bytes, m_nPos, count);
        m_nPos += count;
        return true;
    }
    bool Skip(std::size_t count) {
        if (m_bytes.size() - m_nPos < count)
            return false;
        m_nPos += count;
        return true;
    }
    std::size_t Pos() const { return m_nPos; }
    Bytes Rest() const { return m_bytes.subspan(m_nPos); }

  private:
    Bytes m_bytes;
    std::size_t m_nPos = 0;
};

// The payload is a view into the bytes that were parsed, so a box must not outlive them. The fifth
// type byte stays zero as a terminator.
struct CBox {
    char szType[5] = {};
    Bytes payload;
};

bool IsType(const CBox& box, const char* type) {
    return std::memcmp(box.szType, type, 4) == 0;
}

// The child boxes of a payload, in order; false when one runs past its parent.
bool Children(Bytes bytes, std::vector<CBox>& boxes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 8)
            return false;
        // The size counts the header as well as the payload. 1 means that a 64-bit size follows
        // the type, 0 that the box runs to the end of its parent.
        std::uint64_t size = BigEndian(bytes, at, 4);
        std::size_t header = 8;
        if (size == 1) {
            if (bytes.size() - at < 16)
                return false;
            size = BigEndian(bytes, at + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = bytes.size() - at;
        }
        // A size below the header would make the payload length wrap, and one past the parent
        // would read outside it.
        if (size < header || size > bytes.size() - at)
            return false;
        CBox box;
        std::memcpy(box.szType, bytes.data() + at + 4, 4);
        box.payload = bytes.subspan(at + header, static_cast<std::size_t>(size) - header);
        // Boxes are added to whatever the vector holds, and those found before a bad one stay in
        // it when the result is false.
        boxes.push_back(box);
        at += static_cast<std::size_t>(size);
    }
    return true;
}

// Where an item's bytes are: in the file, or in the meta box's idat.
struct CExtent {
    std::uint64_t nOffset = 0;
    std::uint64_t nLength = 0;
};
struct CLocation {
    bool bInIdat = false;
    std::vector<CExtent> arrExtents;
};

// An item is filled in piecemeal by iinf, iloc, ipma and iref, whichever comes first creating it,
// so any part may still be empty. One that iinf never names keeps an empty type.
struct CItem {
    char szType[5] = {};
    std::vector<std::uint32_t> arrProperties; // indices into ipco, from 1
    CLocation location;
    // True when the data is in the file or in idat; other ways of building an item are not
    // followed.
    bool bLocated = false;
    std::vector<std::uint32_t> arrTiles; // dimg references, in order
};

// Gathers what a meta box says of its items, then judges it. Read must succeed before Result is
// called: the boxes may come in any order, so nothing is compared across them until all are in.
// Boxes and idat are kept as views, so the bytes given to Read must stay alive until Result has
// returned.
class CMetaSurvey {
  public:
    CMetaSurvey(const std::string& path, std::uint64_t fileSize)
        : m_strPath(path), m_nFileSize(fileSize) {}

    bool Read(Bytes meta) {
        std::vector<CBox> boxes;
        // The first four bytes of a meta payload are its version and flags; the child boxes start
        // after them.
        if (meta.size() < 4 || !Children(meta.subspan(4), boxes))
            return false;
        // Box types not named here are ignored, but a malformed one of those parsed here fails the
        // whole survey.
        for (const CBox& box : boxes) {
            bool ok = true;
            if (IsType(box, "iinf"))
                ok = ReadItemInfo(box.payload);
            else if (IsType(box, "iloc"))
                ok = ReadLocations(box.payload);
            else if (IsType(box, "iprp"))
                ok = ReadProperties(box.payload);
            else if (IsType(box, "iref"))
                ok = ReadReferences(box.payload);
            else if (IsType(box, "idat"))
                m_idat = box.payload;
            if (!ok)
                return false;
        }
        return true;
    }

    CHeifSurvey Result() {
        CHeifSurvey survey;
        survey.nItems = m_nItems;
        int configurations = 0;
        bool all420 = true;
        for (const CBox& property : m_arrProperties) {
            // The payload starts with a four-byte colour type. Only the two that carry an ICC
            // profile count, and the type is taken off the profile's size.
            if (IsType(property, "colr") && property.payload.size() >= 4 &&
                (std::memcmp(property.payload.data(), "prof", 4) == 0 ||
                 std::memcmp(property.payload.data(), "rICC", 4) == 0))
                survey.nLargestProfile =
                    std::max<std::uint64_t>(survey.nLargestProfile, property.payload.size() - 4);
            // Configurations are judged from the property list itself, whether or not an item
            // refers to them.
            if (IsType(property, "hvcC") || IsType(property, "av1C")) {
                ++configurations;
                all420 = all420 && Is8Bit420(property);
            }
        }
        // Without any configuration the answer is false, not true for want of a counterexample.
        survey.bCoded8Bit420 = configurations > 0 && all420;
        survey.bSizesAgree = std::all_of(m_mapItems.begin(), m_mapItems.end(),
                                         [&](const auto& item) { return SizesAgree(item.second); });
        return survey;
    }

  private:
    // Keeps the largest count, not the sum, since iinf, iloc and ipma describe the same items over
    // again. With 50 items and 48 references the result is 50.
    void Count(std::uint64_t items) { m_nItems = std::max(m_nItems, items); }

    bool ReadItemInfo(Bytes payload) {
        CBoxCursor cursor(payload);
        std::uint64_t version = 0, entries = 0;
        // Version 0 has a 16-bit entry count, later ones 32 bits.
        if (!cursor.Read(1, version) || !cursor.Skip(3) ||
            !cursor.Read(version == 0 ? 2 : 4, entries))
            return false;
        std::vector<CBox> boxes;
        if (!Children(cursor.Rest(), boxes))
            return false;
        // The declared count and the boxes found may differ; the larger is taken.
        Count(std::max<std::uint64_t>(entries, boxes.size()));
        for (const CBox& box : boxes) {
            CBoxCursor infe(box.payload);
            std::uint64_t infeVersion = 0, id = 0;
            // Entries before version 2 do not carry the item type in this form, so they are passed
            // over, not treated as damage.
            if (!IsType(box, "infe") || !infe.Read(1, infeVersion) || infeVersion < 2)
                continue;
            // After version and flags come the id, two bytes of protection index and then the
            // four-character type.
            if (!infe.Skip(3) || !infe.Read(infeVersion == 2 ? 2 : 4, id) || !infe.Skip(2) ||
                infe.Rest().size() < 4)
                return false;
            std::memcpy(m_mapItems[static_cast<std::uint32_t>(id)].szType, infe.Rest().data(), 4);
        }
        return true;
    }

    bool ReadLocations(Bytes payload) {
        CBoxCursor cursor(payload);
        std::uint64_t version = 0, sizes = 0, moreSizes = 0, count = 0;
        // Versions 0 and 1 have 16-bit item ids and counts, version 2 has 32-bit ones; a later
        // layout is unknown and refused.
        if (!cursor.Read(1, version) || version > 2 || !cursor.Skip(3) || !cursor.Read(1, sizes) ||
            !cursor.Read(1, moreSizes) || !cursor.Read(version < 2 ? 2 : 4, count))
            return false;
        Count(count);
        // Each half byte gives the width of a field in the entries: 0x44 then 0x00 means 4-byte
        // offsets and lengths with no base and no index. Version 0 has no index, so its half byte
        // is ignored.
        const std::size_t offsetSize = sizes >> 4, lengthSize = sizes & 15,
                          baseSize = moreSizes >> 4, indexSize = version > 0 ? moreSizes & 15 : 0;
        for (std::uint64_t i = 0; i < count; ++i) {
            std::uint64_t id = 0, method = 0, base = 0, extents = 0;
            // The construction method exists from version 1 on; in version 0 it stays 0, data in
            // the file. The two bytes skipped are the data reference index.
            if (!cursor.Read(version < 2 ? 2 : 4, id) || (version > 0 && !cursor.Read(2, method)) ||
                !cursor.Skip(2) || !cursor.Read(baseSize, base) || !cursor.Read(2, extents))
                return false;
            CItem& item = m_mapItems[static_cast<std::uint32_t>(id)];
            // Method 0 is the file and 1 the idat. With any other the item counts as not located,
            // and the checks that need its bytes then fail.
            item.bLocated = (method & 15) < 2;
            item.location.bInIdat = (method & 15) == 1;
            for (std::uint64_t e = 0; e < extents; ++e) {
                std::uint64_t offset = 0, length = 0;
                if (!cursor.Skip(indexSize) || !cursor.Read(offsetSize, offset) ||
                    !cursor.Read(lengthSize, length))
                    return false;
                item.location.arrExtents.push_back({base + offset, length});
            }
        }
        return true;
    }

    bool ReadProperties(Bytes payload) {
        std::vector<CBox> boxes;
        if (!Children(payload, boxes))
            return false;
        for (const CBox& box : boxes) {
            // Properties are numbered from 1 in the order they are added here, which is what the
            // ipma indices refer to. The indices are looked up later, so ipma may come before
            // ipco.
            if (IsType(box, "ipco") && !Children(box.payload, m_arrProperties))
                return false;
            if (IsType(box, "ipma") && !ReadAssociations(box.payload))
                return false;
        }
        return true;
    }

    bool ReadAssociations(Bytes payload) {
        CBoxCursor cursor(payload);
        std::uint64_t version = 0, flags = 0, entries = 0;
        if (!cursor.Read(1, version) || !cursor.Read(3, flags) || !cursor.Read(4, entries))
            return false;
        Count(entries);
        for (std::uint64_t i = 0; i < entries; ++i) {
            std::uint64_t id = 0, count = 0;
            if (!cursor.Read(version < 1 ? 2 : 4, id) || !cursor.Read(1, count))
                return false;
            CItem& item = m_mapItems[static_cast<std::uint32_t>(id)];
            for (std::uint64_t k = 0; k < count; ++k) {
                std::uint64_t index = 0;
                // Bit 0 of the flags makes the associations two bytes wide instead of one.
                const bool wide = (flags & 1) != 0;
                if (!cursor.Read(wide ? 2 : 1, index))
                    return false;
                // The top bit marks a property as essential and is not part of the index: 0x83, or
                // 0x8003 when wide, is property 3.
                item.arrProperties.push_back(
                    static_cast<std::uint32_t>(index & (wide ? 0x7FFF : 0x7F)));
            }
        }
        return true;
    }

    bool ReadReferences(Bytes payload) {
        CBoxCursor cursor(payload);
        std::uint64_t version = 0;
        if (!cursor.Read(1, version) || !cursor.Skip(3))
            return false;
        std::vector<CBox> boxes;
        if (!Children(cursor.Rest(), boxes))
            return false;
        // Version 0 stores item ids in 16 bits, later versions in 32.
        const std::size_t idSize = version == 0 ? 2 : 4;
        std::uint64_t references = 0;
        for (const CBox& box : boxes) {
            CBoxCursor entry(box.payload);
            std::uint64_t from = 0, count = 0;
            if (!entry.Read(idSize, from) || !entry.Read(2, count))
                return false;
            references += count;
            // References of every type are counted and read through, so a truncated one is
            // noticed, but just those of dimg are kept. The pointer holds because nothing is added
            // to the map while the loop below runs.
            std::vector<std::uint32_t>* tiles =
                IsType(box, "dimg") ? &m_mapItems[static_cast<std::uint32_t>(from)].arrTiles
                                    : nullptr;
            for (std::uint64_t k = 0; k < count; ++k) {
                std::uint64_t to = 0;
                if (!entry.Read(idSize, to))
                    return false;
                if (tiles)
                    tiles->push_back(static_cast<std::uint32_t>(to));
            }
        }
        Count(references);
        return true;
    }

    // A payload too short to hold the fields counts as not 8-bit 4:2:0. In av1C the mask 0x7C
    // keeps the five bits concerned, and 0x0C is both subsampling bits set with the others clear;
    // a high-bitdepth 4:2:0 picture gives 0x4C and fails.
    static bool Is8Bit420(const CBox& configuration) {
        const Bytes p = configuration.payload;
        if (IsType(configuration, "hvcC")) // chroma_format_idc, then the depths less 8
            return p.size() >= 19 && (p[16] & 3) == 1 && (p[17] & 7) == 0 && (p[18] & 7) == 0;
        // av1C: high_bitdepth, twelve_bit, monochrome, subsampling x and y.
        return p.size() >= 3 && (p[2] & 0x7C) == 0x0C;
    }

    // The first associated property of the type wins. Index 0 means no property, and an index past
    // the list is skipped. The pointer goes into m_arrProperties, so it holds only while nothing
    // is added there.
    const CBox* Property(const CItem& item, const char* type) const {
        for (const std::uint32_t index : item.arrProperties)
            if (index >= 1 && index <= m_arrProperties.size() &&
                IsType(m_arrProperties[index - 1], type))
                return &m_arrProperties[index - 1];
        return nullptr;
    }

    std::optional<CCodedSize> Declared(const CItem& item) const {
        const CBox* ispe = Property(item, "ispe");
        // Four bytes of version and flags, then width and height at four bytes each.
        if (!ispe || ispe->payload.size() < 12)
            return std::nullopt;
        return CCodedSize{static_cast<std::uint32_t>(BigEndian(ispe->payload, 4, 4)),
                          static_cast<std::uint32_t>(BigEndian(ispe->payload, 8, 4))};
    }

    // Coded pictures are compared with their sequence headers, grids and overlays with their
    // descriptions; other item types pass without a check.
    bool SizesAgree(const CItem& item) const {
        if (std::memcmp(item.szType, "hvc1", 4) == 0)
            return CodedWithin(item);
        const bool grid = std::memcmp(item.szType, "grid", 4) == 0;
        if (grid || std::memcmp(item.szType, "iovl", 4) == 0)
            return OutputAsDeclared(item, grid);
        return true;
    }

    // Every sequence header of the item, in its configuration and in its data, codes at most
    // its ispe, rounded up to whole coding blocks.
    bool CodedWithin(const CItem& item) const {
        const std::optional<CCodedSize> declared = Declared(item);
        const CBox* configuration = Property(item, "hvcC");
        // The fixed part of an hvcC is 23 bytes, the last being the number of arrays. Lacking
        // either property, the item has nothing to be checked against and fails.
        if (!declared || !configuration || configuration->payload.size() < 23)
            return false;
        // A header that cannot be read does not fit. Declared as 1920 x 1080, an item may code
        // 1920 x 1088, as 1080 rounds up to 17 blocks of 64.
        const auto fits = [&](const std::uint8_t* nal, std::size_t size) {
            const std::optional<CCodedSize> coded = HevcCodedSize(nal, size);
            return coded && coded->nWidth <= RoundedUp(declared->nWidth) &&
                   coded->nHeight <= RoundedUp(declared->nHeight);
        };
        const Bytes p = configuration->payload;
        std::size_t at = 23;
        for (std::uint64_t array = 0, arrays = p[22]; array < arrays; ++array) {
            if (p.size() - at < 3)
                return false;
            // An array is a type byte, a 16-bit count and then units with a 16-bit length in front
            // of each.
            const std::uint64_t units = BigEndian(p, at + 1, 2);
            at += 3;
            for (std::uint64_t u = 0; u < units; ++u) {
                if (p.size() - at < 2)
                    return false;
                const std::size_t size = static_cast<std::size_t>(BigEndian(p, at, 2));
                if (p.size() - at - 2 < size)
                    return false;
                // The unit's own header decides what it is; the array's type byte is not
                // consulted.
                if (size >= 2 && HevcNalType(p.data() + at + 2) == kHevcSequenceParameterSet &&
                    !fits(p.data() + at + 2, size))
                    return false;
                at += 2 + size;
            }
        }
        // The low two bits of byte 21 hold the width of the length prefixes in the item data, less
        // one: 3 means 4 bytes.
        return DataCodedWithin(item, static_cast<std::size_t>(p[21] & 3) + 1, fits);
    }

    template <typename Fits>
    bool DataCodedWithin(const CItem& item, std::size_t lengthSize, Fits fits) const {
        if (!item.bLocated)
            return false;
        CItemReader data(*this, item.location);
        std::uint64_t at = 0;
        std::vector<std::uint8_t> unit;
        // The data is a run of units, each behind its length. at stands on a prefix at the top of
        // the loop and moves over the whole unit at the bottom, so picture data is stepped over
        // without being parsed.
        while (at < data.Size()) {
            if (!data.Get(at, lengthSize, unit))
                return false;
            const std::uint64_t size = BigEndian(unit, 0, lengthSize);
            at += lengthSize;
            // at is already past the prefix, and Get has shown those bytes to exist, so the
            // subtraction cannot wrap.
            if (size > data.Size() - at)
                return false;
            if (size >= 2 && data.Get(at, 2, unit) &&
                HevcNalType(unit.data()) == kHevcSequenceParameterSet) {
                // Up to 1024 bytes of the unit are passed on, which bounds the copy whatever
                // length the file claims.
                if (!data.Get(at, std::min<std::uint64_t>(size, 1024), unit) ||
                    !fits(unit.data(), unit.size()))
                    return false;
            }
            at += size;
        }
        return true;
    }

    // A grid's or overlay's description gives the size of the output libheif builds: it must be
    // the size declared, and a grid's tiles no larger than it.
    bool OutputAsDeclared(const CItem& item, bool grid) const {
        const std::optional<CCodedSize> declared = Declared(item);
        if (!declared || !item.bLocated)
            return false;
        CItemReader data(*this, item.location);
        std::vector<std::uint8_t> description;
        // 12 bytes hold the longest grid description: version, flags, rows, columns and two 4-byte
        // sides.
        const std::uint64_t size = std::min<std::uint64_t>(data.Size(), 12);
        if (!data.Get(0, size, description) || size < 2)
            return false;
        // Bit 0 of the flags selects 32-bit sides instead of 16-bit ones.
        const std::size_t field = (description[1] & 1) ? 4 : 2;
        // The overlay's colour takes 8 bytes after version and flags, putting its size at 10; with
        // 4-byte sides that needs 18 bytes, hence the second read.
        const std::size_t at = grid ? 4 : 10; // an overlay's fill colour comes first
        if (!grid &&
            !data.Get(0, std::min<std::uint64_t>(data.Size(), at + 2 * field), description))
            return false;
        // The length test must come first, as BigEndian and the row and column bytes below rely on
        // it.
        if (description.size() < at + 2 * field ||
            BigEndian(description, at, field) != declared->nWidth ||
            BigEndian(description, at + field, field) != declared->nHeight)
            return false;
        if (!grid)
            return true;
        // Rows and columns are stored less one: bytes 3 and 5 mean 4 * 6 = 24 tiles, and the dimg
        // references must number exactly that.
        if (item.arrTiles.size() != std::size_t{description[2] + 1u} * (description[3] + 1u))
            return false;
        // A tile that no box described, or one without a declared size, fails the grid.
        return std::all_of(item.arrTiles.begin(), item.arrTiles.end(), [&](std::uint32_t id) {
            const auto tile = m_mapItems.find(id);
            if (tile == m_mapItems.end())
                return false;
            const std::optional<CCodedSize> size = Declared(tile->second);
            return size && size->nWidth <= TileLimit(declared->nWidth) &&
                   size->nHeight <= TileLimit(declared->nHeight);
        });
    }

    // A tile may pad a small picture out to the writer's tile size, never code more than the
    // whole grid beyond that: its decode is memory the budget, which counts the grid's
    // output, does not know of.
    static std::uint64_t TileLimit(std::uint32_t gridSide) {
        // A 300-pixel side rounds to 320, so the floor of 1024 applies and a 512-pixel tile
        // passes; a side of 4032 is its own limit.
        return std::max<std::uint64_t>(RoundedUp(gridSide), kMinTileLimit);
    }

    static std::uint64_t RoundedUp(std::uint32_t size) {
        // Widened to 64 bits first, so sides near the 32-bit maximum do not wrap: 65 gives 128,
        // and 64 stays 64.
        return (std::uint64_t{size} + kCodingBlock - 1) / kCodingBlock * kCodingBlock;
    }

    // An item's bytes, its extents one after the other, read a block at a time.
    class CItemReader {
      public:
        // Holds references to the survey and the location, so both must outlive the reader. The
        // total counts clipped lengths, not those the file claims.
        CItemReader(const CMetaSurvey& survey, const CLocation& location)
            : m_survey(survey), m_location(location) {
            for (const CExtent& extent : location.arrExtents)
                m_nSize += Length(extent);
        }
        std::uint64_t Size() const { return m_nSize; }

        bool Get(std::uint64_t at, std::uint64_t count, std::vector<std::uint8_t>& bytes) {
            bytes.clear();
            // at counts from the start of the item, so whole extents are subtracted until it falls
            // inside one. With extents of 10 and 20 bytes, 5 bytes at 8 are 2 from the first and 3
            // from the second.
            for (const CExtent& extent : m_location.arrExtents) {
                const std::uint64_t length = Length(extent);
                if (at >= length) {
                    at -= length;
                    continue;
                }
                const std::uint64_t take = std::min(count - bytes.size(), length - at);
                if (!Append(extent.nOffset + at, take, bytes))
                    return false;
                // Once the start is found, any further extent is read from its beginning.
                at = 0;
                if (bytes.size() == count)
                    return true;
            }
            // Reached when the extents run out: false if the item ended before count bytes were
            // gathered.
            return bytes.size() == count;
        }

      private:
        // A length of 0 runs to the end of the file or the idat.
        std::uint64_t Length(const CExtent& extent) const {
            // Lengths are clipped to the file or idat, which keeps Append inside them: in a
            // 1000-byte file, 200 bytes at 900 become 100. An extent that starts past the end adds
            // nothing.
            const std::uint64_t whole =
                m_location.bInIdat ? m_survey.m_idat.size() : m_survey.m_nFileSize;
            if (extent.nOffset > whole)
                return 0;
            return extent.nLength == 0 ? whole - extent.nOffset
                                       : std::min(extent.nLength, whole - extent.nOffset);
        }

        bool Append(std::uint64_t offset, std::uint64_t count, std::vector<std::uint8_t>& bytes) {
            // The idat is already in memory; Length has bounded offset and count to it.
            if (m_location.bInIdat) {
                const Bytes idat = m_survey.m_idat.subspan(static_cast<std::size_t>(offset),
                                                           static_cast<std::size_t>(count));
                bytes.insert(bytes.end(), idat.begin(), idat.end());
                return true;
            }
            while (count > 0) {
                // A new block is fetched from the wanted offset itself when that lies outside the
                // one held, so a request crossing a block's end is finished from the next.
                if (!m_block || offset < m_nBlockStart ||
                    offset >= m_nBlockStart + m_block->arrBytes.size()) {
                    m_nBlockStart = offset;
                    m_block = ReadFileChunk(m_survey.m_strPath, offset, kReadBlock);
                    // An empty chunk must end the loop, as it would otherwise make no progress.
                    if (!m_block || m_block->arrBytes.empty())
                        return false;
                }
                const std::size_t from = static_cast<std::size_t>(offset - m_nBlockStart);
                const std::size_t take = static_cast<std::size_t>(
                    std::min<std::uint64_t>(count, m_block->arrBytes.size() - from));
                bytes.insert(bytes.end(),
                             m_block->arrBytes.begin() + static_cast<std::ptrdiff_t>(from),
                             m_block->arrBytes.begin() + static_cast<std::ptrdiff_t>(from + take));
                offset += take;
                count -= take;
            }
            return true;
        }

        const CMetaSurvey& m_survey;
        const CLocation& m_location;
        std::uint64_t m_nSize = 0;
        // Kept between calls to Get, so that closely spaced prefixes and unit headers share one
        // file read.
        std::optional<CFileChunk> m_block;
        std::uint64_t m_nBlockStart = 0;
    };

    std::string m_strPath;
    std::uint64_t m_nFileSize;
    std::uint64_t m_nItems = 0;
    std::map<std::uint32_t, CItem> m_mapItems;
    std::vector<CBox> m_arrProperties;
    // A view into the meta payload, empty when there is no idat box.
    Bytes m_idat;
};

// The payload of the file's top-level meta box.
std::optional<CFileChunk> ReadMetaBox(const std::string& path, std::uint64_t& fileSize) {
    std::uint64_t at = 0;
    for (int box = 0; box < kMaxBoxesBeforeMeta; ++box) {
        // 16 bytes are enough for a header with a 64-bit size; near the end of the file 8 will do.
        const std::optional<CFileChunk> chunk = ReadFileChunk(path, at, 16);
        if (!chunk || chunk->arrBytes.size() < 8)
            return std::nullopt;
        fileSize = chunk->nFileSize;
        const Bytes bytes(chunk->arrBytes);
        std::uint64_t size = BigEndian(bytes, 0, 4);
        std::uint64_t header = 8;
        // A size of 1 without the bytes for its 64-bit form stays 1 and is refused below as
        // smaller than the header.
        if (size == 1 && bytes.size() >= 16) {
            size = BigEndian(bytes, 8, 8);
            header = 16;
        } else if (size == 0) {
            size = fileSize - at;
        }
        // Keeps at from passing the end of the file and makes each step move on by at least a
        // header.
        if (size < header || size > fileSize - at)
            return std::nullopt;
        if (std::memcmp(bytes.data() + 4, "meta", 4) == 0) {
            // Tested before the read, because the size is the file's own claim and decides how
            // much is loaded.
            if (size > kMaxMetaBytes)
                return std::nullopt;
            std::optional<CFileChunk> meta = ReadFileChunk(path, at + header, size - header);
            // A payload cut short is refused here, so its boxes are not parsed.
            if (!meta || meta->arrBytes.size() != size - header)
                return std::nullopt;
            return meta;
        }
        at += size;
    }
    return std::nullopt;
}

} // namespace

// No value means that no meta box could be found or parsed; a picture whose sizes disagree still
// gives a survey, with that flag false.
std::optional<CHeifSurvey> SurveyHeifFile(const std::string& path) {
    std::uint64_t fileSize = 0;
    const std::optional<CFileChunk> meta = ReadMetaBox(path, fileSize);
    if (!meta)
        return std::nullopt;
    // The survey keeps views into meta's bytes, which is why meta stays in scope until Result has
    // returned.
    CMetaSurvey survey(path, fileSize);
    if (!survey.Read(meta->arrBytes))
        return std::nullopt;
    return survey.Result();
}
