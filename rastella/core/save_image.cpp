// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/core/save_image.h"

#include "rastella/core/image_basics.h"
#include "rastella/kit/kit.h"

#include <memory>
#include <string>

namespace rastella {

namespace {
struct COptionBlockDeleter {
    void operator()(HOPTBLK block) const noexcept { ImgXOptBlkDel(block); }
};
} // namespace

int SaveImage(HIMAGE image, const char* path, const CSaveOptions& options) {
    if (!image || !path || rastella::IsVectorImage(image))
        return 0;
    try {
        const std::string text = BuildSaveOptionText(path, options);
        const std::unique_ptr<COptionBlock, COptionBlockDeleter> block(
            ImgXOptBlkCreate(text.c_str()));
        // Without its block the writer would fall back to its defaults, not what was asked.
        if (!block)
            return 0;
        return ImgXWriteImage(path, nullptr, image, block.get(), 0, 2) == 1 ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

} // namespace rastella
