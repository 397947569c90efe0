// SPDX-License-Identifier: GPL-3.0-or-later
// The record of uploads on the server: what is written reads back the same, and a record that
// is not whole (as a cut-short upload or another program leaves it) reads as none.
#include "ftp/upload_manifest.h"

#include <gtest/gtest.h>

namespace {

const std::string kSha(64, 'a');

TEST(UploadManifest, ReadsBackWhatWasWritten) {
    const CUploadManifest manifest = {
        {"default.htm", {120, 1700000000123456789, kSha}},
        {"sources/a b #1 100%.jpg", {0, 0, ""}},
        {"odd\nname\r.jpg", {5, 7, kSha}},
    };
    const std::optional<CUploadManifest> read = ParseUploadManifest(FormatUploadManifest(manifest));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), manifest.size());
    for (const auto& [path, file] : manifest) {
        ASSERT_TRUE(read->contains(path)) << path;
        EXPECT_EQ(read->at(path).m_nSize, file.m_nSize);
        EXPECT_EQ(read->at(path).m_nModifiedNs, file.m_nModifiedNs);
        EXPECT_EQ(read->at(path).m_strSha256, file.m_strSha256);
    }
    EXPECT_TRUE(ParseUploadManifest(FormatUploadManifest({})));
}

TEST(UploadManifest, DamagedReadsAsNone) {
    const std::string whole = FormatUploadManifest({{"a.jpg", {1, 2, kSha}}});
    const std::string line = "1 2 " + kSha + " a.jpg\n";
    const std::string cases[] = {
        "",
        whole.substr(0, whole.size() - 1),               // cut in the end line
        whole.substr(0, whole.size() - 6),               // no end line
        "galvista-upload 2\n" + line + "end 1\n",        // another version
        "galvista-upload 1\n" + line + "end 2\n",        // wrong count
        "galvista-upload 1\n" + line + line + "end 2\n", // a path twice
        "galvista-upload 1\n1 2 " + kSha.substr(1) + " a.jpg\nend 1\n",
        "galvista-upload 1\n-1 2 " + kSha + " a.jpg\nend 1\n",
        "galvista-upload 1\n1 x " + kSha + " a.jpg\nend 1\n",
        "galvista-upload 1\n1 2 " + kSha + " \nend 1\n",
        "galvista-upload 1\n1 2 " + kSha + " a%zz.jpg\nend 1\n",
        whole + "more\n",
    };
    for (const std::string& text : cases)
        EXPECT_FALSE(ParseUploadManifest(text)) << text;
}

} // namespace
