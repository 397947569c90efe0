// SPDX-License-Identifier: GPL-3.0-or-later
// Rastella's saving exports and their process-wide option variables. Every save snapshots the
// variables into explicit options for the core; the converters to JPEG and GIF consume the image
// they are given; thumbnails go to BMP files in the temporary folder.
#include "rastella/rastella.h"

#include "rastella/current_save_options.h"

#include "rastella/core/color_depth.h"
#include "rastella/core/image_basics.h"
#include "rastella/core/save_image.h"
#include "rastella/core/thumbnail.h"
#include "rastella/kit/kit.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" {
int LOSSY_QUALITY = 75;
int COMPRESS = 1;
int APPEND = 0;
int GIF_INTERLACE = 0;
int PNG_FILTER = 0;
int PNG_COMPRESS = 0;
int TIFF_COMPRESS = 0;
int TIFF_COLORMODEL = 0;
int TIFF_FILLORDER = 2;
char TIFF_ARTIST[1024] = "";
char TIFF_COPYRIGHT[1024] = "";
int TIFF_ROWSPERSTRIP = 0;
int TIFF_NEWSUBFILETYPE = 0;
}

namespace {
// What CreateThumbnailFile's callers hand over for the path, terminating zero included.
constexpr std::size_t kPathCapacity = 260;

// The text is built with the variables as they stand, APPEND included; APPEND then goes back to
// 0 so that a page is only ever added by the save right after SetPageAppend.
int SaveWithCurrentOptions(HIMAGE image, const char* path) {
    if (!image || rastella::IsVectorImage(image))
        return 0;
    try {
        const CSaveOptions options = CurrentSaveOptions();
        APPEND = 0;
        return rastella::SaveImage(image, path, options);
    } catch (...) {
        return 0;
    }
}

// Changes the depth of an image this code owns, keeping hold of whatever image the variable
// ends up with (the new one, the 24-bit copy or none).
bool ChangeOwnedDepth(rastella::CImagePtr& image, int bitsPerPixel, int reductionOptions) {
    return rastella::ChangeInPlace(image, rastella::ChangeColorDepth, bitsPerPixel,
                                   reductionOptions) != 0;
}

// A fresh "po_" file in the temporary folder that holds the name until the thumbnail replaces
// it, so no other process can take the name in between; empty when none can be made or the
// path would not fit the caller's buffer.
std::string ReserveThumbnailPath() {
    std::string path = (std::filesystem::temp_directory_path() / "po_XXXXXX.bmp").string();
    if (path.size() + 1 > kPathCapacity)
        return {};
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0)
        return {};
    close(fd);
    return path;
}
} // namespace

extern "C" {

int SaveImage(HIMAGE image, const char* path) {
    return SaveWithCurrentOptions(image, path);
}

int SetQuality(HIMAGE /*image*/, int quality) {
    LOSSY_QUALITY = quality;
    return quality;
}

void SetPageAppend(int flag) {
    APPEND = flag & 0xFF;
}

BOOL save2jpg(HIMAGE image, const char* path, int quality, int eightBit) {
    if (!image)
        return FALSE;
    rastella::CImagePtr owned(image);
    try {
        const bool palette = eightBit == 1;
        if (!ChangeOwnedDepth(owned, palette ? 8 : 24, palette ? 12 : 32))
            return FALSE;
        LOSSY_QUALITY = quality;
        return SaveWithCurrentOptions(owned.get(), path) ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

BOOL img2jpg(const char* source, const char* target, int quality, int eightBit) {
    HIMAGE image = rastella::InitImageFile(source);
    return image ? save2jpg(image, target, quality, eightBit) : FALSE;
}

BOOL save2gif(HIMAGE image, const char* path, int bitsPerPixel, int interlace, int reduction) {
    if (!image)
        return FALSE;
    rastella::CImagePtr owned(image);
    try {
        GIF_INTERLACE = interlace ? 1 : 0;
        COMPRESS = 1;
        if (!ChangeOwnedDepth(owned, bitsPerPixel, reduction ? 8 : 0))
            return FALSE;
        return SaveWithCurrentOptions(owned.get(), path) ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

BOOL img2gif(const char* source, const char* target, int bitsPerPixel, int interlace,
             int reduction) {
    HIMAGE image = rastella::InitImageFile(source);
    return image ? save2gif(image, target, bitsPerPixel, interlace, reduction) : FALSE;
}

const char* GetExportExtensionsList(int value) {
    try {
        return ImgXGetExt(value);
    } catch (...) {
        return nullptr;
    }
}

int CreateThumbnailFile(HIMAGE source, int maxWidth, int maxHeight, BOOL framed, BOOL screenDepth,
                        BOOL force256, int bitsPerPixel, int* widthOut, int* heightOut,
                        char* pathOut) {
    if (widthOut)
        *widthOut = 0;
    if (heightOut)
        *heightOut = 0;
    // Without a buffer the caller could never find, nor delete, the file.
    if (!pathOut)
        return 0;
    std::memset(pathOut, 0, strnlen(pathOut, kPathCapacity));
    try {
        const rastella::CImagePtr thumbnail(
            rastella::CreateThumbnailImage(&source, maxWidth, maxHeight, framed, RGB(255, 255, 255),
                                           screenDepth, force256, bitsPerPixel));
        if (!thumbnail)
            return 0;
        const std::string path = ReserveThumbnailPath();
        if (path.empty())
            return 0;
        std::memcpy(pathOut, path.c_str(), path.size() + 1);
        if (widthOut)
            *widthOut = rastella::GetWidth(thumbnail.get());
        if (heightOut)
            *heightOut = rastella::GetHeight(thumbnail.get());
        if (SaveWithCurrentOptions(thumbnail.get(), path.c_str()))
            return 1;
        unlink(path.c_str());
        return 0;
    } catch (...) {
        return 0;
    }
}

} // extern "C"
