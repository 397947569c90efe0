// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine/exif_fixture.h"

#include "tests/engine/engine_fixture.h"

#include <libexif/exif-data.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>

namespace {

// Writes small JPEG files that carry camera data, and sets file times. MakeJpegWithExif saves a
// plain picture, fills a libexif tree entry by entry, turns the tree into one block of bytes and
// splices that block into the saved file. Entry values are copied into memory from the entry's own
// allocator, so a caller may pass a stack buffer. The tree takes its own reference to an added
// entry, so the local references are dropped right after.
void AddEntry(ExifData* data, ExifIfd ifd, ExifTag tag, ExifFormat format, const void* bytes,
              unsigned int components, unsigned int size) {
    ExifMem* mem = exif_mem_new_default();
    ExifEntry* entry = exif_entry_new_mem(mem);
    entry->tag = tag;
    entry->format = format;
    entry->components = components;
    entry->size = size;
    entry->data = static_cast<unsigned char*>(exif_mem_alloc(mem, size));
    std::memcpy(entry->data, bytes, size);
    exif_content_add_entry(data->ifd[ifd], entry);
    exif_entry_unref(entry);
    exif_mem_unref(mem);
}

// The terminating zero is part of an EXIF text and is counted: "+02:00" is stored as 7 components.
void AddText(ExifData* data, ExifIfd ifd, ExifTag tag, const std::string& text) {
    if (!text.empty())
        AddEntry(data, ifd, tag, EXIF_FORMAT_ASCII, text.c_str(),
                 static_cast<unsigned int>(text.size() + 1),
                 static_cast<unsigned int>(text.size() + 1));
}

} // namespace

void MakeJpegWithExif(const std::string& path, const CExifFields& fields) {
    MakePicture(path, 64, 48, RGB(90, 120, 200));
    ExifData* data = exif_data_new();
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
    AddText(data, EXIF_IFD_0, EXIF_TAG_MAKE, fields.m_strMake);
    AddText(data, EXIF_IFD_0, EXIF_TAG_MODEL, fields.m_strModel);
    AddText(data, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, fields.m_strDateTaken);
    AddText(data, EXIF_IFD_EXIF, EXIF_TAG_OFFSET_TIME_ORIGINAL, fields.m_strOffsetTaken);
    if (fields.m_bGps) {
        AddText(data, EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF), "N");
        const ExifRational degrees[3] = {{51, 1}, {28, 1}, {40, 1}};
        // A rational is two 32-bit numbers, 8 bytes, so degrees, minutes and seconds take 24.
        unsigned char bytes[24];
        for (int k = 0; k < 3; ++k)
            exif_set_rational(bytes + 8 * k, EXIF_BYTE_ORDER_INTEL, degrees[k]);
        AddEntry(data, EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE),
                 EXIF_FORMAT_RATIONAL, bytes, 3, sizeof bytes);
    }
    unsigned char* block = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data, &block, &size);
    exif_data_unref(data);
    ASSERT_NE(block, nullptr);
    std::string jpeg = ReadText(path);
    ASSERT_GT(jpeg.size(), 2u);
    // The segment length counts its own two bytes but not the marker, and is stored high byte
    // first whatever order the block uses: 300 bytes give 302, written as 01 2E.
    const unsigned int length = size + 2;
    std::string app1 = {'\xFF', '\xE1', static_cast<char>(length >> 8),
                        static_cast<char>(length & 0xFF)};
    app1.append(reinterpret_cast<const char*>(block), size);
    free(block);
    jpeg.insert(2, app1);
    std::ofstream(path, std::ios::binary) << jpeg;
}

void SetModificationTime(const std::string& path, std::int64_t seconds) {
    const timespec times[2] = {{static_cast<time_t>(seconds), 0},
                               {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}
