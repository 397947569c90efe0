// SPDX-License-Identifier: GPL-3.0-or-later
// The record of uploads on the server: what is written reads back the same, and a record that
// is not whole (as a cut-short upload or another program leaves it), or that names a path no
// upload writes, reads as none.
#include "ftp/upload_manifest.h"

#include <gtest/gtest.h>

namespace {

const std::string kSha(64, 'a');

TEST(UploadManifest, ReadsBackWhatWasWritten) {
    const CUploadManifest manifest = {
        {"default.htm", {120, 1700000000123456789, kSha}},
        {"sources/a b #1 100%.jpg", {0, 0, ""}},
        {"\xC3\xBCmlaut/..name.", {5, 7, kSha}},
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

// Paths that would send a deletion outside the upload's folder, or a name no file system
// listing gives: the whole record is refused.
TEST(UploadManifest, PathsAnUploadNeverWritesReadAsNone) {
    const std::string paths[] = {"../victim1.txt",
                                 "/other/victim2.txt",
                                 "sources/../../victim3.txt",
                                 "sources//a.jpg",
                                 "./a.jpg",
                                 "sources/.",
                                 "sources/",
                                 "..",
                                 "odd%0Aname.jpg",
                                 "odd%0Dname.jpg",
                                 "\x1B]0;OWNED\x07.jpg",
                                 "del\x7F.jpg",
                                 "csi\xC2\x9B"
                                 "2J.jpg"};
    for (const std::string& path : paths) {
        const std::string text =
            "galvista-upload 1\n1 2 " + kSha + " a.jpg\n1 2 " + kSha + " " + path + "\nend 2\n";
        EXPECT_FALSE(ParseUploadManifest(text)) << path;
    }
    EXPECT_TRUE(IsUploadRecordPath("sources/thumbs/t#1 100%.jpg"));
    EXPECT_TRUE(IsUploadRecordPath(".htaccess"));
}

// Read piece by piece, however the pieces fall, the same record comes out; one with more
// entries than allowed comes out as none, and keeps none of them.
TEST(UploadManifest, ReadAsItArrives) {
    CUploadManifest manifest;
    for (int i = 0; i < 50; ++i)
        manifest["sources/p" + std::to_string(i) + ".jpg"] = {i, i * 7, kSha};
    const std::string text = FormatUploadManifest(manifest);
    EXPECT_EQ(FormattedUploadManifestSize(manifest), text.size());
    for (std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(4096)}) {
        CUploadManifestReader reader(50);
        for (std::size_t at = 0; at < text.size(); at += piece)
            reader.Feed(std::string_view(text).substr(at, piece));
        EXPECT_EQ(reader.Finish(), manifest) << piece;
    }
    CUploadManifestReader reader(49);
    reader.Feed(text);
    EXPECT_TRUE(reader.TooManyEntries());
    EXPECT_FALSE(reader.Finish());
}

// What is written next always reads back: entries of files gone from the folder give way
// first, and a record the folder's own files overflow is not written at all.
TEST(UploadManifest, FittedToWhatTheReaderTakes) {
    CUploadManifest manifest;
    for (int i = 0; i < 10; ++i)
        manifest["p" + std::to_string(i) + ".jpg"] = {i, i, kSha};
    const auto kept = [](const std::string& path) { return path < "p3"; }; // p0..p2
    CUploadManifest fitted = manifest;
    fitted["odd\nname.jpg"] = {1, 1, kSha}; // kept by the folder, refused by the reader
    EXPECT_TRUE(FitUploadManifest(fitted, 5, kept));
    EXPECT_EQ(fitted.size(), 5u);
    EXPECT_TRUE(ParseUploadManifest(FormatUploadManifest(fitted)));
    for (const char* path : {"p0.jpg", "p1.jpg", "p2.jpg"})
        EXPECT_TRUE(fitted.contains(path)) << path;
    fitted = manifest;
    EXPECT_FALSE(FitUploadManifest(fitted, 2, kept));
    EXPECT_EQ(MaxUploadManifestEntries(10), 20 + kUploadManifestSpareEntries);
}

} // namespace
