// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/decode_cache.h"

#include <sys/stat.h>

namespace {

struct CCachedDecode {
    std::string m_strKey;
    int m_nPage = 0;
    std::shared_ptr<const CDibSection> m_pPixels;
};

thread_local CCachedDecode t_lastDecode;

} // namespace

std::string DecodeKeyOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return path + '\n' + std::to_string(info.st_size) + '\n' + std::to_string(info.st_mtim.tv_sec) +
           '.' + std::to_string(info.st_mtim.tv_nsec);
}

std::shared_ptr<const CDibSection> TakeCachedDecode(const std::string& key, int page, int width,
                                                    int height) {
    CCachedDecode& cached = t_lastDecode;
    if (key.empty() || cached.m_strKey != key || cached.m_nPage != page || !cached.m_pPixels ||
        cached.m_pPixels->Width() < width || cached.m_pPixels->Height() < height)
        return nullptr;
    cached.m_strKey.clear();
    return std::move(cached.m_pPixels);
}

void CacheDecode(const std::string& key, int page, std::shared_ptr<const CDibSection> pixels) {
    if (key.empty())
        return;
    t_lastDecode = CCachedDecode{key, page, std::move(pixels)};
}
