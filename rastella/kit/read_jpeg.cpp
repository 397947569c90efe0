// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG reader over libjpeg-turbo: baseline and progressive, greyscale, RGB, CMYK and YCCK. The
// EXIF orientation is applied while decoding, and a smaller size is decoded by DCT scaling when
// the caller needs no more. An embedded ICC profile takes the colours to sRGB as rows arrive.
// libjpeg reports errors by longjmp; every jump point lives in a function of this file that holds
// nothing with a destructor.
#include "rastella/kit/codec_reader.h"

#include "rastella/kit/color_profile.h"
#include "rastella/kit/exif_orientation.h"
#include "rastella/kit/oriented_rows.h"
#include "rastella/kit/source_stream.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include <jerror.h>

namespace {
// libjpeg may buffer a whole progressive image's coefficients; beyond this it fails cleanly.
constexpr long kMaxDecoderMemory = 512L << 20;
// A progressive file is refused past this many scans: the figure libjpeg-turbo suggests for
// untrusted input. Ordinary files have about ten; each repeated scan costs a whole pass.
constexpr int kMaxScans = 500;
// Rows handed over at a time when they must be converted or turned first. A turned strip
// becomes a short run in every upright row; longer runs fill whole cache lines.
constexpr int kStripRows = 16;
constexpr int kTurnedStripRows = 64;

struct CJpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<CJpegError*>(info->err)->jump, 1);
}

// Warnings that mean picture data is missing or wrong fail the decode: a damaged image is one
// that cannot be opened. Harmless ones (stray bytes between markers, odd metadata) are ignored.
void OnMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return;
    switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
        std::longjmp(reinterpret_cast<CJpegError*>(info->err)->jump, 1);
    default:
        break;
    }
}

void OnOutput(j_common_ptr) {}

// Called between the rows and scans of a decode.
void OnProgress(j_common_ptr info) {
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (info->is_decompressor && decompress->input_scan_number > kMaxScans)
        std::longjmp(reinterpret_cast<CJpegError*>(info->err)->jump, 1);
}

// One pass over the file: the decompressor and the open file, released together.
class CJpegSession {
  public:
    explicit CJpegSession(const std::string& path) : m_pFile(OpenSourceStream(path)) {
        std::memset(&m_info, 0, sizeof m_info);
        m_info.err = jpeg_std_error(&m_error.mgr);
        m_error.mgr.error_exit = OnError;
        m_error.mgr.emit_message = OnMessage;
        m_error.mgr.output_message = OnOutput;
        std::memset(&m_progress, 0, sizeof m_progress);
        m_progress.progress_monitor = OnProgress;
    }
    ~CJpegSession() {
        std::free(m_pIccProfile);
        if (m_bCreated)
            jpeg_destroy_decompress(&m_info);
        if (m_pFile)
            std::fclose(m_pFile);
    }
    CJpegSession(const CJpegSession&) = delete;
    CJpegSession& operator=(const CJpegSession&) = delete;

    jpeg_decompress_struct m_info;
    CJpegError m_error;
    jpeg_progress_mgr m_progress;
    std::FILE* m_pFile;
    bool m_bCreated = false;
    JOCTET* m_pIccProfile = nullptr; // the reassembled ICC chain, from libjpeg's malloc
    unsigned int m_nIccLength = 0;
};

struct CJpegFacts {
    int nWidth = 0; // as stored
    int nHeight = 0;
    int nOrientation = 1;
    J_COLOR_SPACE outSpace = JCS_EXT_BGR;
    bool bInvertedCmyk = false;
    bool bBrokenProfile = false; // ICC segments present that do not make up one profile
};

bool IsIccSegment(const jpeg_saved_marker_ptr m) {
    static const char kTag[] = "ICC_PROFILE"; // with its terminating zero
    return m->marker == JPEG_APP0 + 2 && m->data_length >= sizeof kTag &&
           std::memcmp(m->data, kTag, sizeof kTag) == 0;
}

bool ReadHeaderPhase(CJpegSession& s, CJpegFacts& facts) {
    if (setjmp(s.m_error.jump))
        return false;
    jpeg_create_decompress(&s.m_info);
    s.m_bCreated = true;
    s.m_info.mem->max_memory_to_use = kMaxDecoderMemory;
    s.m_info.progress = &s.m_progress;
    jpeg_stdio_src(&s.m_info, s.m_pFile);
    jpeg_save_markers(&s.m_info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&s.m_info, JPEG_APP0 + 2, 0xFFFF);
    if (jpeg_read_header(&s.m_info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (!jpeg_read_icc_profile(&s.m_info, &s.m_pIccProfile, &s.m_nIccLength))
        for (jpeg_saved_marker_ptr m = s.m_info.marker_list; m; m = m->next)
            facts.bBrokenProfile = facts.bBrokenProfile || IsIccSegment(m);
    facts.nWidth = static_cast<int>(s.m_info.image_width);
    facts.nHeight = static_cast<int>(s.m_info.image_height);
    for (jpeg_saved_marker_ptr m = s.m_info.marker_list; m; m = m->next) {
        const int orientation = ExifOrientation(m->data, m->data_length);
        if (orientation != 1 || (m->data_length >= 4 && std::memcmp(m->data, "Exif", 4) == 0)) {
            facts.nOrientation = orientation;
            break;
        }
    }
    switch (s.m_info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        facts.outSpace = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        facts.outSpace = JCS_CMYK;
        facts.bInvertedCmyk = s.m_info.saw_Adobe_marker;
        break;
    case JCS_RGB:
    case JCS_YCbCr:
        facts.outSpace = JCS_EXT_BGR;
        break;
    default:
        return false;
    }
    return facts.nWidth > 0 && facts.nHeight > 0;
}

bool StartPhase(CJpegSession& s, const CJpegFacts& facts, int scale) {
    if (setjmp(s.m_error.jump))
        return false;
    s.m_info.scale_num = static_cast<unsigned>(scale);
    s.m_info.scale_denom = 8;
    s.m_info.out_color_space = facts.outSpace;
    return jpeg_start_decompress(&s.m_info) == TRUE;
}

// Receives decoded rows, takes their colours to sRGB (conversion, when set, is for the rows'
// layout: BGR or CMYK) or converts CMYK naively, and places them upright.
class CJpegSink {
  public:
    CJpegSink(CDibSection& target, const CJpegFacts& facts, int storedWidth,
              const CSrgbConversion* conversion)
        : m_rows(target, facts.nOrientation), m_bCmyk(facts.outSpace == JCS_CMYK),
          m_bInverted(facts.bInvertedCmyk), m_nStride(static_cast<std::size_t>(storedWidth) *
                                                      (m_bCmyk ? 4 : target.BitsPerPixel() / 8)),
          m_nWidth(storedWidth), m_nOrientation(facts.nOrientation), m_pConversion(conversion) {
        if (m_bCmyk || !m_rows.DirectRow(0))
            m_arrStrip.resize(m_nStride * RowsAtATime());
        if (m_bCmyk && m_pConversion)
            m_arrConverted.resize(static_cast<std::size_t>(storedWidth) * 3 * RowsAtATime());
    }

    int RowsAtATime() const {
        return OrientationTransposes(m_nOrientation) ? kTurnedStripRows : kStripRows;
    }

    // Where the next count rows from storedY go (count is at most RowsAtATime()).
    JSAMPROW* Rows(int storedY, int count) {
        for (int k = 0; k < count; ++k)
            m_arrPointers[k] = m_arrStrip.empty() ? m_rows.DirectRow(storedY + k)
                                                  : m_arrStrip.data() + m_nStride * k;
        return m_arrPointers;
    }

    void Done(int storedY, int count) {
        const std::size_t width = static_cast<std::size_t>(m_nWidth);
        if (m_arrStrip.empty()) {
            if (m_pConversion)
                for (int k = 0; k < count; ++k)
                    m_pConversion->ToBgr(m_arrPointers[k], m_arrPointers[k], width);
            return;
        }
        if (m_bCmyk && m_pConversion) {
            // The whole strip at once: lcms's per-call cost is paid once for all its rows.
            m_pConversion->ToBgr(m_arrStrip.data(), m_arrConverted.data(),
                                 width * static_cast<std::size_t>(count));
            m_rows.PutRows(storedY, m_arrConverted.data(), width * 3, count);
            return;
        }
        if (m_bCmyk)
            for (int k = 0; k < count; ++k)
                CmykToBgr(m_arrStrip.data() + m_nStride * k);
        else if (m_pConversion)
            m_pConversion->ToBgr(m_arrStrip.data(), m_arrStrip.data(),
                                 width * static_cast<std::size_t>(count));
        m_rows.PutRows(storedY, m_arrStrip.data(), m_nStride, count);
    }

  private:
    // In place: each pixel shrinks from four bytes to three.
    void CmykToBgr(std::uint8_t* row) const {
        for (int x = 0; x < m_nWidth; ++x) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
            int c = p[0], m = p[1], y = p[2], k = p[3];
            if (!m_bInverted) {
                c = 255 - c;
                m = 255 - m;
                y = 255 - y;
                k = 255 - k;
            }
            std::uint8_t* q = row + static_cast<std::size_t>(x) * 3;
            q[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
            q[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
            q[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
        }
    }

    COrientedRows m_rows;
    bool m_bCmyk;
    bool m_bInverted;
    std::size_t m_nStride;
    int m_nWidth;
    int m_nOrientation;
    const CSrgbConversion* m_pConversion;
    std::vector<std::uint8_t> m_arrStrip;
    std::vector<std::uint8_t> m_arrConverted; // BGR from CMYK through a profile
    JSAMPROW m_arrPointers[kTurnedStripRows]{};
};

bool DecodePhase(CJpegSession& s, CJpegSink& sink) {
    if (setjmp(s.m_error.jump))
        return false;
    while (s.m_info.output_scanline < s.m_info.output_height) {
        const int y = static_cast<int>(s.m_info.output_scanline);
        const int count =
            static_cast<int>(std::min<JDIMENSION>(s.m_info.output_height - s.m_info.output_scanline,
                                                  static_cast<JDIMENSION>(sink.RowsAtATime())));
        const JDIMENSION got = jpeg_read_scanlines(&s.m_info, sink.Rows(y, count), count);
        if (got == 0)
            return false;
        sink.Done(y, static_cast<int>(got));
    }
    return true;
}

int ScaledSize(int size, int scale) {
    return static_cast<int>((static_cast<long long>(size) * scale + 7) / 8);
}

class CJpegReader : public ICodecReader {
  public:
    explicit CJpegReader(std::string path) : m_strPath(std::move(path)) {}

    bool ReadHeader(CImageHeader& header) override {
        CJpegSession session(m_strPath);
        if (!session.m_pFile || !ReadHeaderPhase(session, m_facts))
            return false;
        const bool turned = OrientationTransposes(m_facts.nOrientation);
        header.nWidth = turned ? m_facts.nHeight : m_facts.nWidth;
        header.nHeight = turned ? m_facts.nWidth : m_facts.nHeight;
        header.nBitsPerPixel = m_facts.outSpace == JCS_GRAYSCALE ? 8 : 24;
        header.nColorsUsed = m_facts.outSpace == JCS_GRAYSCALE ? 256 : 0;
        header.nPages = 1;
        m_plan = PlanColors(session, m_facts);
        header.bProfileIgnored = m_plan.eVerdict == EColorVerdict::kRejected;
        return true;
    }

    std::unique_ptr<CDibSection> Decode(int page, int minWidth, int minHeight) override {
        if (page != 0)
            return nullptr;
        CJpegSession session(m_strPath);
        CJpegFacts facts;
        if (!session.m_pFile || !ReadHeaderPhase(session, facts) ||
            facts.nWidth != m_facts.nWidth || facts.nHeight != m_facts.nHeight)
            return nullptr;
        const int scale = ChooseScale(facts, minWidth, minHeight);
        if (!StartPhase(session, facts, scale))
            return nullptr;
        const int storedWidth = static_cast<int>(session.m_info.output_width);
        const int storedHeight = static_cast<int>(session.m_info.output_height);
        const bool turned = OrientationTransposes(facts.nOrientation);
        const bool grey = facts.outSpace == JCS_GRAYSCALE;
        std::unique_ptr<CDibSection> dib =
            CreateDibSection(turned ? storedHeight : storedWidth,
                             turned ? storedWidth : storedHeight, grey ? 8 : 24);
        if (!dib)
            return nullptr;
        if (grey) {
            dib->palette.resize(256);
            for (int i = 0; i < 256; ++i)
                dib->palette[static_cast<std::size_t>(i)] =
                    RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
            dib->bmih.biClrUsed = 256;
            if (m_plan.pConversion)
                m_plan.pConversion->ConvertPalette(dib->palette.data(), dib->palette.size());
        }
        // A reduced decode whose conversion can wait leaves it to the drawing.
        const bool reduced = storedWidth < facts.nWidth || storedHeight < facts.nHeight;
        const CSrgbConversion* conversion =
            grey || (reduced && ReducedDecodeConversion()) ? nullptr : m_plan.pConversion.get();
        CJpegSink sink(*dib, facts, storedWidth, conversion);
        if (!DecodePhase(session, sink))
            return nullptr;
        return dib;
    }

    const CSrgbConversion* ReducedDecodeConversion() const override {
        const bool bgr = m_facts.outSpace == JCS_EXT_BGR && m_plan.pConversion &&
                         m_plan.pConversion->Layout() == EColorLayout::kBgr;
        return bgr ? m_plan.pConversion.get() : nullptr;
    }

  private:
    // Grey pictures keep their palette and convert it; the rest convert their rows.
    static CColorPlan PlanColors(const CJpegSession& s, const CJpegFacts& facts) {
        if (facts.bBrokenProfile)
            return CColorPlan{EColorVerdict::kRejected, nullptr};
        const std::uint8_t* profile = s.m_pIccProfile;
        const std::size_t size = s.m_nIccLength;
        switch (facts.outSpace) {
        case JCS_GRAYSCALE:
            return profile ? PlanForGreys(profile, size) : CColorPlan{};
        case JCS_CMYK:
            return PlanFromIccProfile(profile, size,
                                      facts.bInvertedCmyk ? EColorLayout::kCmykInverted
                                                          : EColorLayout::kCmyk);
        default:
            return PlanFromIccProfile(profile, size, EColorLayout::kBgr);
        }
    }

    // The smallest DCT scale (in eighths) whose upright result still covers the requested size:
    // everything the scaling skips is work the later resampling would throw away.
    static int ChooseScale(const CJpegFacts& facts, int minWidth, int minHeight) {
        if (minWidth <= 0 || minHeight <= 0)
            return 8;
        const bool turned = OrientationTransposes(facts.nOrientation);
        const int needWidth = turned ? minHeight : minWidth;
        const int needHeight = turned ? minWidth : minHeight;
        for (int scale = 1; scale < 8; ++scale)
            if (ScaledSize(facts.nWidth, scale) >= needWidth &&
                ScaledSize(facts.nHeight, scale) >= needHeight)
                return scale;
        return 8;
    }

    std::string m_strPath;
    CJpegFacts m_facts;
    CColorPlan m_plan; // found with the header, used by every decode
};

} // namespace

std::unique_ptr<ICodecReader> OpenJpegReader(const std::string& path) {
    static const unsigned char kSignature[] = {0xFF, 0xD8, 0xFF};
    if (!SourceStartsWith(path, kSignature, sizeof kSignature))
        return nullptr;
    return std::make_unique<CJpegReader>(path);
}
