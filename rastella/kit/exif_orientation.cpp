// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/exif_orientation.h"

#include <cstring>
#include <libexif/exif-data.h>
#include <limits>
#include <memory>

namespace {

struct CExifDataDeleter {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

} // namespace

int ExifOrientation(const std::uint8_t* data, std::size_t size) {
    // libexif would also hunt for a block inside other bytes; only an EXIF block is read.
    static const std::uint8_t kExifId[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (!data || size < 6 + 8 || size > std::numeric_limits<unsigned int>::max() ||
        std::memcmp(data, kExifId, 6) != 0)
        return 1;
    const std::unique_ptr<ExifData, CExifDataDeleter> exif(exif_data_new());
    if (!exif)
        return 1;
    // The tags as the file has them: no missing ones made up, nothing "fixed".
    exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(exif.get(), data, static_cast<unsigned int>(size));
    const ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2)
        return 1;
    const int value = exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
    return value >= 1 && value <= 8 ? value : 1;
}
