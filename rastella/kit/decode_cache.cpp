// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/decode_cache.h"

#include "platform/files/fs_file_stamp.h"
#include "platform/files/fs_files.h"

namespace {

// Keeps one slot per thread that holds either pixels or a noted failure, under a key and a page.
// CacheDecode and CacheDecodeFailure each replace the slot whole, so storing one outcome drops the
// other. TakeCachedDecode moves the pixels out, while DecodeFailedBefore only looks. An empty key
// is refused by all four, so a file without a stamp is decoded afresh.
struct CCachedDecode {
    std::string m_strKey;
    int m_nPage = 0;
    std::shared_ptr<const CDibSection> m_pPixels;
    bool m_bFailed = false;
};

thread_local CCachedDecode t_lastDecode;

} // namespace

std::string DecodeKeyOf(const std::string& path) {
    const std::optional<CFileStamp> stamp = ReadFileStamp(OpenRegularFile(path));
    if (!stamp)
        return {};
    return path + '\n' + std::to_string(stamp->m_nSize) + '\n' +
           std::to_string(stamp->m_nModifiedNs);
}

std::shared_ptr<const CDibSection> TakeCachedDecode(const std::string& key, int page, int width,
                                                    int height) {
    CCachedDecode& cached = t_lastDecode;
    // A larger decode also serves: 800 x 600 answers a request for 400 x 300, but not one for 700
    // x 700. A miss leaves the entry in place.
    if (key.empty() || cached.m_strKey != key || cached.m_nPage != page || !cached.m_pPixels ||
        cached.m_pPixels->Width() < width || cached.m_pPixels->Height() < height)
        return nullptr;
    cached.m_strKey.clear();
    return std::move(cached.m_pPixels);
}

void CacheDecode(const std::string& key, int page, std::shared_ptr<const CDibSection> pixels) {
    if (key.empty())
        return;
    t_lastDecode = CCachedDecode{key, page, std::move(pixels), false};
}

void CacheDecodeFailure(const std::string& key, int page) {
    if (key.empty())
        return;
    t_lastDecode = CCachedDecode{key, page, nullptr, true};
}

bool DecodeFailedBefore(const std::string& key, int page) {
    const CCachedDecode& cached = t_lastDecode;
    return !key.empty() && cached.m_bFailed && cached.m_strKey == key && cached.m_nPage == page;
}
