// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/digest/sha256.h"

#include "platform/files/fs_files.h"

#include <cerrno>
#include <openssl/evp.h>
#include <unistd.h>
#include <vector>

namespace {

// Wraps OpenSSL's EVP digest calls so that bytes given in one or more pieces come out as hex text.
// The constructor creates and sets up the context, Add feeds it and HexDigest finishes it; a
// failed set-up or update is remembered in m_bFailed and turns the result into an empty string.
// The two free functions run this sequence over a buffer and over a file read in pieces.
EVP_MD_CTX* Context(void* context) {
    return static_cast<EVP_MD_CTX*>(context);
}

} // namespace

CSha256::CSha256() : m_pContext(EVP_MD_CTX_new()) {
    m_bFailed = !m_pContext || !EVP_DigestInit_ex(Context(m_pContext), EVP_sha256(), nullptr);
}

CSha256::~CSha256() {
    EVP_MD_CTX_free(Context(m_pContext));
}

void CSha256::Add(const void* data, std::size_t size) {
    if (!m_bFailed && !EVP_DigestUpdate(Context(m_pContext), data, size))
        m_bFailed = true;
}

std::string CSha256::HexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    // Finalising uses the context up: OpenSSL allows no further update or final without a new
    // init, so this is good for one call.
    if (m_bFailed || !EVP_DigestFinal_ex(Context(m_pContext), digest, &size))
        return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * size);
    // The high half of the byte goes first: 0x3f gives "3" and then "f".
    for (unsigned i = 0; i < size; ++i)
        hex += {kDigits[digest[i] >> 4], kDigits[digest[i] & 15]};
    return hex;
}

std::string Sha256Hex(std::string_view bytes) {
    CSha256 hash;
    hash.Add(bytes.data(), bytes.size());
    return hash.HexDigest();
}

std::string FileSha256Hex(const std::string& path) {
    const CFileDescriptor fd = OpenRegularFile(path);
    if (!fd.Valid())
        return {};
    CSha256 hash;
    std::vector<unsigned char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer.data(), buffer.size());
        // A signal that arrives before any byte was read is no failure, so the same read is tried
        // again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {};
        if (got == 0)
            return hash.HexDigest();
        hash.Add(buffer.data(), static_cast<std::size_t>(got));
    }
}
