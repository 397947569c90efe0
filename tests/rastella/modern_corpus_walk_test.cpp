// SPDX-License-Identifier: GPL-3.0-or-later
// Every file of the modern-formats corpus against its reference decode (ref/expected.tsv):
// files marked "decode" open with the upright size the table gives and decode to within a mean
// CIEDE2000 of 2 of the reference (alpha composed over white on both sides; reduced references
// compared with the same box mean of ours, and the full-resolution crop where there is one);
// files marked "refuse" give no image.
#include "color_difference.h"
#include "rastella/core/image_basics.h"
#include "rastella/kit/kit_image.h"
#include "reference_png.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {
const std::string kCorpus = std::string(GALVISTA_CORPUS_DIR) + "/modern/";

// The same picture to the eye; lossy decoders and lcms-based tools disagree far less than this.
constexpr double kMaxMeanDeltaE = 2.0;
constexpr double kMinPsnr = 35.0;

struct CRow {
    std::string strFile;
    int nWidth = 0;
    int nHeight = 0;
    std::string strStatus;
    std::string strReference;     // the whole picture, maybe reduced
    std::string strCropReference; // full resolution, or empty
    int nScale = 1;
    int arrCrop[4] = {0, 0, 0, 0};
};

std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, separator))
        fields.push_back(field);
    return fields;
}

std::vector<CRow> ReadTable() {
    std::vector<CRow> rows;
    std::ifstream table(kCorpus + "ref/expected.tsv");
    std::string line;
    std::getline(table, line); // the column names
    while (std::getline(table, line)) {
        const std::vector<std::string> f = Split(line, '\t');
        if (f.size() < 10)
            continue;
        CRow row;
        row.strFile = f[0];
        row.strStatus = f[6];
        if (row.strStatus == "decode") {
            row.nWidth = std::stoi(f[1]);
            row.nHeight = std::stoi(f[2]);
            const std::vector<std::string> refs = Split(f[7], ' ');
            row.strReference = refs.empty() ? "" : refs.front();
            if (refs.size() >= 3)
                row.strCropReference = refs[2]; // "a + b"
            row.nScale = std::stoi(f[8]);
            if (f[9] != "-") {
                const std::vector<std::string> crop = Split(f[9], ',');
                for (std::size_t i = 0; i < 4 && i < crop.size(); ++i)
                    row.arrCrop[i] = std::stoi(crop[i]);
            }
        }
        rows.push_back(row);
    }
    return rows;
}

const std::vector<CRow>& Table() {
    static const std::vector<CRow> rows = ReadTable();
    return rows;
}

class ModernCorpus : public testing::TestWithParam<std::size_t> {};

void ExpectClose(const CRgbPicture& ours, const CRgbPicture& reference, const std::string& what) {
    ASSERT_EQ(ours.nWidth, reference.nWidth) << what;
    ASSERT_EQ(ours.nHeight, reference.nHeight) << what;
    const double deltaE = MeanDeltaE2000(ours.arrPixels.data(), reference.arrPixels.data(),
                                         ours.arrPixels.size() / 3);
    const double psnr = PsnrOf(ours, reference);
    testing::Test::RecordProperty(what + "_mean_delta_e", std::to_string(deltaE));
    std::printf("  %s: mean dE2000 %.3f, PSNR %.1f dB\n", what.c_str(), deltaE, psnr);
    EXPECT_LE(deltaE, kMaxMeanDeltaE) << what;
    EXPECT_GE(psnr, kMinPsnr) << what;
}

TEST_P(ModernCorpus, MatchesItsReference) {
    const CRow& row = Table()[GetParam()];
    const std::string path = kCorpus + row.strFile;
    rastella::CImagePtr image(rastella::InitImageFile(path.c_str()));
    if (row.strStatus == "refuse") {
        // Opening may succeed on a header that parses; then the pixels must not come.
        EXPECT_TRUE(!image || !KitImagePixels(image.get())) << row.strFile;
        return;
    }
    ASSERT_TRUE(image) << row.strFile;
    EXPECT_EQ(rastella::GetWidth(image.get()), row.nWidth);
    EXPECT_EQ(rastella::GetHeight(image.get()), row.nHeight);
    EXPECT_EQ(rastella::ProfileIgnored(image.get()), 0);
    const CDibSection* dib = KitImagePixels(image.get());
    ASSERT_NE(dib, nullptr) << row.strFile;
    const CRgbPicture ours = RgbOf(*dib);
    const auto reference = ReadReferencePng(kCorpus + row.strReference);
    ASSERT_TRUE(reference) << row.strReference;
    ExpectClose(row.nScale > 1 ? BoxMeanOf(ours, row.nScale) : ours, *reference, "whole");
    if (!row.strCropReference.empty()) {
        const auto crop = ReadReferencePng(kCorpus + row.strCropReference);
        ASSERT_TRUE(crop) << row.strCropReference;
        ExpectClose(CropOf(ours, row.arrCrop[0], row.arrCrop[1], row.arrCrop[2], row.arrCrop[3]),
                    *crop, "crop");
    }
}

std::vector<std::size_t> RowIndices() {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < Table().size(); ++i)
        indices.push_back(i);
    return indices;
}

INSTANTIATE_TEST_SUITE_P(Modern, ModernCorpus, testing::ValuesIn(RowIndices()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             std::string name = Table()[info.param].strFile;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });
} // namespace
