// SPDX-License-Identifier: GPL-3.0-or-later
#include "heif_box_writer.h"

#include <cstring>

namespace heif_boxes {
namespace {

// Builds HEIF files in memory by nesting byte strings: small helpers append big-endian numbers and
// four-letter types, Box and FullBox wrap a payload in its header, and Write puts the boxes
// together into a file. A bit writer makes the HEVC units that go into the hvcC box and the item
// data. Sizes and counts are written as given, with no check that they agree, so a caller can
// declare a picture its data does not hold. Inner content has to be finished before it is wrapped,
// because a box header states the length.
void Put(Bytes& b, std::uint64_t value, int bytes) {
    // Highest byte first: 0x1234 in two bytes gives 12 34. Bits above the requested width are
    // dropped silently, so 0x12345 in two bytes gives 23 45.
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Append(Bytes& b, const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
}

// Copies exactly four characters, with no terminator; a shorter string would be read past its end.
void AppendType(Bytes& b, const std::string& type) {
    b.insert(b.end(), type.begin(), type.begin() + 4);
}

class CBitWriter {
  public:
    void Bits(int count, std::uint64_t value) {
        for (int i = count - 1; i >= 0; --i)
            m_arrBits.push_back(static_cast<std::uint8_t>((value >> i) & 1));
    }
    // Exp-Golomb code: value + 1 in binary, preceded by one zero fewer than it has digits. 4
    // becomes 5, which is 101, and is written 00101; 0 is the single bit 1.
    void Unsigned(std::uint32_t value) {
        // 64 bits wide, so that adding 1 to the largest 32-bit value does not wrap to 0.
        const std::uint64_t code = std::uint64_t{value} + 1;
        int length = 0;
        while ((code >> length) != 0)
            ++length;
        Bits(length - 1, 0);
        Bits(length, code);
    }
    // The bytes with the stop bit, escaped as NAL units need (00 00 0x becomes 00 00 03 0x).
    Bytes Payload(bool stopBit = true) {
        // The stop bit and the padding go into the stored bits themselves, so a second call would
        // add another stop bit. Call it once, after the last field.
        if (stopBit)
            Bits(1, 1);
        while (m_arrBits.size() % 8 != 0)
            m_arrBits.push_back(0);
        Bytes out;
        int zeros = 0;
        for (std::size_t i = 0; i < m_arrBits.size(); i += 8) {
            std::uint8_t byte = 0;
            for (int k = 0; k < 8; ++k)
                byte = static_cast<std::uint8_t>((byte << 1) | m_arrBits[i + k]);
            // The run of zeros restarts after an inserted 3, so 00 00 00 00 becomes 00 00 03 00
            // 00.
            if (zeros >= 2 && byte <= 3) {
                out.push_back(3);
                zeros = 0;
            }
            out.push_back(byte);
            zeros = byte == 0 ? zeros + 1 : 0;
        }
        return out;
    }

  private:
    std::vector<std::uint8_t> m_arrBits;
};

// Writes 96 bits, which is 12 bytes. Hvcc repeats the same profile flags and the 186 in its own
// header, so change them in both places.
void ProfileTierLevel(CBitWriter& bits) {
    bits.Bits(8, 1); // Main
    bits.Bits(32, 0x60000000);
    bits.Bits(4, 0b1001); // progressive, frame only
    bits.Bits(44, 0);
    bits.Bits(8, 186);
}

// The unit type sits above the lowest bit of the first byte, so type 32 gives 40 01. Hvcc shifts
// it back to learn the type.
Bytes Nal(int type, const Bytes& payload) {
    Bytes b{static_cast<std::uint8_t>(type << 1), 1};
    Append(b, payload);
    return b;
}

} // namespace

Bytes Box(const char* type, const Bytes& payload) {
    Bytes b;
    // The length counts the 8 header bytes too: an empty payload gives 8.
    Put(b, 8 + payload.size(), 4);
    AppendType(b, type);
    Append(b, payload);
    return b;
}

Bytes FullBox(const char* type, int version, std::uint32_t flags, const Bytes& payload) {
    Bytes b;
    // The version takes the top byte and the flags the lower 24 bits; larger flags would spill
    // into the version.
    Put(b, (std::uint32_t(version) << 24) | flags, 4);
    Append(b, payload);
    return Box(type, b);
}

// The fields carry no tags and are read purely by position, so adding or dropping a bit here or in
// Sps and Pps shifts the meaning of what follows.
Bytes Vps() {
    CBitWriter bits;
    bits.Bits(4, 0);
    bits.Bits(2, 3);
    bits.Bits(6, 0);
    bits.Bits(3, 0);
    bits.Bits(1, 1);
    bits.Bits(16, 0xFFFF);
    ProfileTierLevel(bits);
    bits.Bits(1, 1);
    for (int i = 0; i < 3; ++i)
        bits.Unsigned(0);
    bits.Bits(6, 0);
    bits.Unsigned(0);
    bits.Bits(2, 0);
    return Nal(32, bits.Payload());
}

Bytes Sps(std::uint32_t width, std::uint32_t height) {
    CBitWriter bits;
    bits.Bits(4, 0);
    bits.Bits(3, 0);
    bits.Bits(1, 1);
    ProfileTierLevel(bits);
    bits.Unsigned(0); // its id
    bits.Unsigned(1); // 4:2:0
    // Written as given, with no rounding to the coding block size and no upper limit, so a few
    // bytes can declare a huge picture.
    bits.Unsigned(width);
    bits.Unsigned(height);
    bits.Bits(1, 0); // no conformance window
    bits.Unsigned(0);
    bits.Unsigned(0);
    bits.Unsigned(4);
    bits.Bits(1, 1);
    for (int i = 0; i < 3; ++i)
        bits.Unsigned(0);
    for (const std::uint32_t v : {0u, 3u, 0u, 3u, 0u, 0u}) // 8..64 coding, 4..32 transform blocks
        bits.Unsigned(v);
    bits.Bits(4, 0);
    bits.Unsigned(0);
    bits.Bits(5, 0);
    return Nal(33, bits.Payload());
}

Bytes Pps() {
    CBitWriter bits;
    bits.Unsigned(0);
    bits.Unsigned(0);
    bits.Bits(7, 0);
    bits.Unsigned(0);
    bits.Unsigned(0);
    bits.Unsigned(0); // init_qp_minus26 = 0
    bits.Bits(3, 0);
    bits.Unsigned(0);
    bits.Unsigned(0);
    bits.Bits(10, 0);
    bits.Unsigned(0);
    bits.Bits(2, 0);
    return Nal(34, bits.Payload());
}

Bytes IdrSlice() {
    CBitWriter bits;
    bits.Bits(2, 2);
    bits.Unsigned(0);
    bits.Unsigned(2);
    bits.Unsigned(0);
    Bytes payload = bits.Payload();
    // Filler standing in for slice data. It is added after the escaping, which is fine because
    // 0x55 cannot form a sequence that needs it.
    payload.insert(payload.end(), 16, 0x55);
    return Nal(19, payload);
}

Bytes LengthPrefixed(const std::vector<Bytes>& units) {
    Bytes b;
    for (const Bytes& unit : units) {
        Put(b, unit.size(), 4);
        Append(b, unit);
    }
    return b;
}

Bytes Hvcc(const std::vector<Bytes>& units) {
    Bytes b{1, 1};
    Put(b, 0x60000000, 4);
    b.insert(b.end(), 6, 0);
    b.push_back(186);
    // The low two bits of the last byte hold the length size less one: 3 means 4 bytes, as
    // LengthPrefixed writes.
    Append(b, {0xF0, 0x00, 0xFC, 0xFD, 0xF8, 0xF8, 0, 0, 0x0F});
    b.push_back(static_cast<std::uint8_t>(units.size()));
    for (const Bytes& unit : units) {
        // A unit goes into an array of its own, so units must not be empty. Its size has to fit in
        // 16 bits, and the number of units in 8.
        b.push_back(static_cast<std::uint8_t>(0x80 | (unit[0] >> 1)));
        Put(b, 1, 2);
        Put(b, unit.size(), 2);
        Append(b, unit);
    }
    return Box("hvcC", b);
}

Bytes Ispe(std::uint32_t width, std::uint32_t height) {
    Bytes b;
    Put(b, width, 4);
    Put(b, height, 4);
    return FullBox("ispe", 0, 0, b);
}

// The size must be at least 40, because the signature is written to bytes 36 to 39. The profile's
// first four bytes repeat the size, highest byte first.
Bytes ProfileColr(std::size_t size) {
    Bytes b{'p', 'r', 'o', 'f'};
    Bytes profile(size, 0);
    for (int i = 0; i < 4; ++i)
        profile[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
    std::memcpy(profile.data() + 36, "acsp", 4);
    Append(b, profile);
    return Box("colr", b);
}

Bytes GridDescription(int rows, int columns, std::uint32_t width, std::uint32_t height) {
    // The 1 in the second byte announces 32-bit sizes, matching the 4-byte fields below. Rows and
    // columns are stored less one, so 1 to 256 fit.
    Bytes b{0, 1, static_cast<std::uint8_t>(rows - 1), static_cast<std::uint8_t>(columns - 1)};
    Put(b, width, 4);
    Put(b, height, 4);
    return b;
}

Bytes Write(const CFile& file) {
    Bytes ftyp{'h', 'e', 'i', 'c', 0, 0, 0, 0, 'm', 'i', 'f', '1', 'h', 'e', 'i', 'c'};
    Bytes hdlr(4, 0);
    AppendType(hdlr, "pict");
    hdlr.insert(hdlr.end(), 13, 0);
    Bytes pitm;
    Put(pitm, file.nPrimary, 2);
    Bytes infos;
    Put(infos, file.arrItems.size(), 2);
    Bytes associations;
    Put(associations, file.arrItems.size(), 4);
    std::size_t located = 0;
    for (const CItem& item : file.arrItems) {
        Bytes infe;
        Put(infe, item.nId, 2);
        Put(infe, 0, 2);
        AppendType(infe, item.strType);
        infe.push_back(0);
        Append(infos, FullBox("infe", 2, item.bHidden ? 1 : 0, infe));
        Put(associations, item.nId, 2);
        associations.push_back(static_cast<std::uint8_t>(item.arrProperties.size()));
        for (const std::uint8_t index : item.arrProperties)
            associations.push_back(static_cast<std::uint8_t>(0x80 | index));
        // Must count by the same condition that the location loop in meta uses, or the declared
        // number would not match the entries.
        located += item.nDataSize > 0 ? 1 : 0;
    }
    Bytes properties;
    for (const Bytes& property : file.arrProperties)
        Append(properties, property);
    Bytes iprp = Box("ipco", properties);
    Append(iprp, FullBox("ipma", 0, 0, associations));
    Bytes references;
    for (const auto& [from, to] : file.arrGrids) {
        Bytes dimg;
        Put(dimg, from, 2);
        Put(dimg, to.size(), 2);
        for (const std::uint16_t id : to)
            Put(dimg, id, 2);
        Append(references, Box("dimg", dimg));
    }
    // Locations are offsets from the start of the file, yet this box comes before the data, so it
    // is built twice: once to measure it and once with the real start.
    const auto meta = [&](std::size_t mdatStart) {
        // 0x44 declares 4-byte offsets and 4-byte lengths, as written below.
        Bytes locations{0x44, 0x00};
        Put(locations, located, 2);
        for (const CItem& item : file.arrItems)
            if (item.nDataSize > 0) {
                Put(locations, item.nId, 2);
                Put(locations, 0, 2);
                Put(locations, 1, 2);
                Put(locations, mdatStart + item.nDataOffset, 4);
                Put(locations, item.nDataSize, 4);
            }
        Bytes m = FullBox("hdlr", 0, 0, hdlr);
        Append(m, FullBox("pitm", 0, 0, pitm));
        Append(m, FullBox("iinf", 0, 0, infos));
        if (!references.empty())
            Append(m, FullBox("iref", 0, 0, references));
        Append(m, Box("iprp", iprp));
        Append(m, FullBox("iloc", 0, 0, locations));
        return FullBox("meta", 0, 0, m);
    };
    Bytes out = Box("ftyp", ftyp);
    // Offsets have a fixed width, so meta(0) is as long as the final box. The 8 skips the mdat
    // header: with a 24-byte ftyp and a 300-byte meta, the data starts at 332.
    const std::size_t mdatStart = out.size() + meta(0).size() + 8;
    Append(out, meta(mdatStart));
    Append(out, Box("mdat", file.data));
    return out;
}

Bytes OneImage(const std::vector<Bytes>& configuration, std::uint32_t width, std::uint32_t height,
               const std::vector<Bytes>& data, const std::vector<Bytes>& extraProperties) {
    CFile file;
    file.data = LengthPrefixed(data);
    file.arrProperties = {Hvcc(configuration), Ispe(width, height)};
    // Properties 1 and 2 are the hvcC and ispe boxes just listed, in that order.
    CItem item{1, "hvc1", false, 0, file.data.size(), {1, 2}};
    for (const Bytes& property : extraProperties) {
        file.arrProperties.push_back(property);
        // Taken after the push, the size is the new property's index counted from 1, so the first
        // extra one gets 3.
        item.arrProperties.push_back(static_cast<std::uint8_t>(file.arrProperties.size()));
    }
    file.arrItems.push_back(item);
    return Write(file);
}
} // namespace heif_boxes
