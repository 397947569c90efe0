// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SHA-256 digests as lower-case hex text: of bytes at hand, of a file, and of bytes that come
// in pieces (a file while it is sent).

#include <cstddef>
#include <string>
#include <string_view>

class CSha256 {
  public:
    CSha256();
    ~CSha256();
    CSha256(const CSha256&) = delete;
    CSha256& operator=(const CSha256&) = delete;

    void Add(const void* data, std::size_t size);
    // The digest of everything added, as 64 hex digits, once nothing more is to come; empty
    // when it could not be made.
    std::string HexDigest();

  private:
    void* m_pContext; // the EVP_MD_CTX, kept out of the callers' headers
    bool m_bFailed = false;
};

std::string Sha256Hex(std::string_view bytes);
// The digest of a regular file's bytes; empty when it cannot be read.
std::string FileSha256Hex(const std::string& path);
