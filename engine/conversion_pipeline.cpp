// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/conversion_pipeline.h"

#include "engine/camera_data.h"
#include "engine/save_options_replay.h"
#include "platform/drawing/thread_budget.h"
#include "platform/files/fs_files.h"
#include "platform/files/fs_paths.h"
#include "platform/files/fs_read_check.h"
#include "rastella/core/color_depth.h"
#include "rastella/core/image_basics.h"
#include "rastella/core/save_image.h"
#include "rastella/core/transforms.h"
#include "rastella/current_save_options.h"
#include "rastella/rastella.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <utility>

namespace {

// No fill: the canvas of a stretched copy is covered by the picture.
constexpr COLORREF kNoFill = static_cast<COLORREF>(-1);

// The format whose decode the memory budget counts differently, by the file's first bytes.
ESourceFormat SourceFormatOf(const std::string& path) {
    const CFileDescriptor fd = OpenRegularFile(path);
    if (!fd.Valid())
        return ESourceFormat::kOther;
    unsigned char magic[12] = {};
    const bool read = ::read(fd.Get(), magic, sizeof magic) == sizeof magic;
    if (read && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF)
        return ESourceFormat::kJpeg;
    if (read && std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WEBP", 4) == 0)
        return ESourceFormat::kWebp;
    return ESourceFormat::kOther;
}

// What one picture did, in the terms of a one-by-one conversion with the library's calls.
struct CItemOutcome {
    CPictureSteps m_steps;
    bool m_bUnreadable = false;     // the picture could not be opened or decoded
    int m_nReadError = 0;           // why, when the file itself could not be read
    bool m_bProfileIgnored = false; // its colour profile could not be used
    std::vector<std::string> m_arrFailed;
    CPictureFacts m_facts;
};

class CConversionRun {
  public:
    CConversionRun(const CConversionPlan& plan, const CAlbumateSettings& settings,
                   const CStopRequest& stop, CCreatedFiles& created, std::uint64_t budgetBytes,
                   const std::function<void(int)>& reportDone)
        : m_plan(plan), m_settings(settings), m_stop(stop), m_created(created),
          m_reportDone(reportDone), m_options(CurrentSaveOptions(), settings.m_nJpegQuality),
          m_budget(budgetBytes), m_arrOpenKnown(plan.Count(), false),
          m_arrOpened(plan.Count(), false), m_arrDone(plan.Count(), false),
          m_arrOutcomes(plan.Count()) {}

    // One worker: takes pictures in order until none is left or the run stops. The reporter
    // (the calling thread) reports between its pictures and, once nothing is left to take,
    // waits for the rest in order.
    void Work(bool reporter) {
        for (;;) {
            int i;
            {
                std::lock_guard lock(m_mutex);
                if (m_nNext >= m_plan.Count())
                    break;
                if (m_stop.Requested()) {
                    // No picture is taken from now on: nobody waits for the rest.
                    m_bTakingEnded = true;
                    m_changed.notify_all();
                    break;
                }
                i = m_nNext++;
            }
            Convert(i);
            if (reporter)
                ReportDone(false);
        }
        if (reporter)
            ReportDone(true);
    }

    const CItemOutcome& Outcome(int i) const { return m_arrOutcomes[i]; }
    // Leaves the option variables as the one-by-one conversion would.
    void SetFinalOptions() const {
        std::vector<CPictureSteps> steps;
        steps.reserve(m_arrOutcomes.size());
        for (const CItemOutcome& outcome : m_arrOutcomes)
            steps.push_back(outcome.m_steps);
        m_options.SetFinalVariables(steps);
    }

  private:
    // Reports the done pictures in order; with `wait`, waits for each until the last.
    void ReportDone(bool wait) {
        while (m_nReported < m_plan.Count() && !m_stop.Requested()) {
            std::unique_lock lock(m_mutex);
            const int i = m_nReported;
            if (wait)
                m_changed.wait(lock,
                               [&] { return m_arrDone[i] || (m_bTakingEnded && i >= m_nNext); });
            if (!m_arrDone[i])
                return;
            lock.unlock();
            ++m_nReported;
            if (!m_stop.Requested())
                m_reportDone(i);
        }
    }

    void Convert(int i) {
        const CConversionPlan::CItem& item = m_plan.Item(i);
        CItemOutcome& outcome = m_arrOutcomes[i];
        const bool full = m_plan.MakesFullSize();
        // Outputs an update keeps are not written again; a picture with all kept is not opened.
        const bool allKept = item.m_bPictureKept && item.m_bThumbnailKept;
        rastella::CImagePtr image(m_stop.Requested() || allKept
                                      ? nullptr
                                      : rastella::InitImageFile(item.OpenPath().c_str()));
        NoteOpened(i, full && image && !item.m_bPictureKept);
        if (!image && !m_stop.Requested() && !allKept)
            NoteUnreadable(item, outcome);
        // Every picture takes its turn, also one that holds nothing, so later ones never wait.
        const std::uint64_t cost = Describe(image, item, outcome);
        m_budget.Take(i, cost);
        try {
            // A picture that waited for memory while the run was asked to stop is dropped.
            if (image && full && !item.m_bPictureKept && !m_stop.Requested()) {
                outcome.m_steps.m_bFullOpened = true;
                ConvertFullSize(i, std::move(image), item, outcome);
            } else if (image && !item.m_bPictureKept && !m_stop.Requested()) {
                ConvertScreenCopy(i, image.get(), item, outcome);
            }
            if (!m_stop.Requested() && !outcome.m_bUnreadable && !allKept && !item.m_bThumbnailKept)
                ConvertThumbnail(i, std::move(image), item, outcome);
        } catch (...) { // out of memory on the way: the picture is given up, the run goes on
            outcome.m_bUnreadable = true;
        }
        // The picture's memory goes before its cost is given back.
        image.reset();
        m_budget.Give(cost);
        std::lock_guard lock(m_mutex);
        m_arrDone[i] = true;
        m_changed.notify_all();
    }

    // A picture the library could not open: the file itself may be what could not be read.
    static void NoteUnreadable(const CConversionPlan::CItem& item, CItemOutcome& outcome) {
        outcome.m_bUnreadable = true;
        outcome.m_nReadError = FileReadError(item.OpenPath());
    }

    // Notes what the open picture is and returns its cost. Out of memory on the way gives the
    // picture up: it is closed and costs nothing.
    std::uint64_t Describe(rastella::CImagePtr& image, const CConversionPlan::CItem& item,
                           CItemOutcome& outcome) const {
        if (!image)
            return 0;
        try {
            NoteSource(image.get(), item, outcome.m_facts);
            outcome.m_bProfileIgnored = rastella::ProfileIgnored(image.get()) != 0;
            return Cost(item, image.get());
        } catch (...) {
            image.reset();
            outcome.m_bUnreadable = true;
            return 0;
        }
    }

    std::uint64_t Cost(const CConversionPlan::CItem& item, HIMAGE image) const noexcept {
        const int width = rastella::GetWidth(image);
        const int height = rastella::GetHeight(image);
        const CImageSize full =
            FullSizeFor(width, height, m_settings.m_nImageMaxWidth, m_settings.m_nImageMaxHeight);
        const CImageSize thumb = ThumbnailSizeFor(width, height, m_settings.m_nThumbMaxWidth,
                                                  m_settings.m_nThumbMaxHeight);
        CExtraDraws extras;
        if (!item.m_strScreenCopy.empty() || !item.m_strWebpScreen.empty()) {
            // Drawn from the full-size copy, or from the picture itself where none is made.
            const bool fromCopy = m_plan.MakesFullSize();
            const CImageSize screen = ScreenDrawingFor(item, fromCopy ? full.m_nWidth : width,
                                                       fromCopy ? full.m_nHeight : height);
            extras.m_screen = {screen.m_nWidth, screen.m_nHeight};
        }
        if (!item.m_strThumbDouble.empty() || !item.m_strWebpDouble.empty()) {
            const CImageSize twice = ThumbDoubleSizeFor(width, height, m_settings.m_nThumbMaxWidth,
                                                        m_settings.m_nThumbMaxHeight);
            extras.m_thumbDouble = {twice.m_nWidth, twice.m_nHeight};
        }
        return PictureCost(width, height, SourceFormatOf(item.OpenPath()),
                           m_plan.MakesFullSize() ? CDrawTarget{full.m_nWidth, full.m_nHeight}
                                                  : CDrawTarget{},
                           {thumb.m_nWidth, thumb.m_nHeight}, extras);
    }

    // The picture's own size stands for the full-size copy until one is written; the camera
    // data is read when the style shows it.
    void NoteSource(HIMAGE image, const CConversionPlan::CItem& item, CPictureFacts& facts) const {
        facts.m_bKnown = true;
        facts.m_nPhotoWidth = rastella::GetWidth(image);
        facts.m_nPhotoHeight = rastella::GetHeight(image);
        if (m_plan.ReadsCameraData()) {
            CCameraData camera = ReadCameraData(item.OpenPath());
            facts.m_strDateTaken = std::move(camera.m_strDateTaken);
            facts.m_strCamera = std::move(camera.m_strCamera);
        }
    }

    void ConvertFullSize(int i, rastella::CImagePtr image, const CConversionPlan::CItem& item,
                         CItemOutcome& outcome) {
        const CImageSize size =
            FullSizeFor(rastella::GetWidth(image.get()), rastella::GetHeight(image.get()),
                        m_settings.m_nImageMaxWidth, m_settings.m_nImageMaxHeight);
        if (size.m_bShrink)
            rastella::ChangeInPlace(image, rastella::StretchImage, size.m_nWidth, size.m_nHeight, 0,
                                    COLORONCOLOR, kNoFill);
        outcome.m_facts.m_nPhotoWidth = rastella::GetWidth(image.get());
        outcome.m_facts.m_nPhotoHeight = rastella::GetHeight(image.get());
        if (ToPictureDepth(image)) {
            // Drawn from the pixels the full-size copy was saved from.
            if (Save(i, image.get(), item.m_strPicture, m_options.Picture(), outcome) &&
                !m_stop.Requested())
                ConvertScreenCopy(i, image.get(), item, outcome);
        }
    }

    // The drawing the screen copies are saved from, for an image of width x height: a screen's
    // size for a larger image; the image's own size where only the WebP version is still worth
    // writing, as its JPEG counterpart would repeat the picture itself; none otherwise.
    static CImageSize ScreenDrawingFor(const CConversionPlan::CItem& item, int width, int height) {
        const CImageSize screen = ScreenSizeFor(width, height);
        if (screen.m_bShrink || item.m_strWebpScreen.empty())
            return screen;
        return {width, height, false};
    }

    // Writes the screen-size copies of the open image (the full-size copy, or the picture where
    // no copy is made) that are asked for: the JPEG one when the image is larger than a screen,
    // the WebP one always, at the image's own size when it fits a screen; the image stays open.
    void ConvertScreenCopy(int i, HIMAGE image, const CConversionPlan::CItem& item,
                           CItemOutcome& outcome) {
        if (item.m_strScreenCopy.empty() && item.m_strWebpScreen.empty())
            return;
        const CImageSize size =
            ScreenDrawingFor(item, rastella::GetWidth(image), rastella::GetHeight(image));
        if (size.m_nWidth <= 0)
            return;
        rastella::CImagePtr screen(
            rastella::Clone(image, size.m_nWidth, size.m_nHeight, COLORONCOLOR, kNoFill));
        if (screen && ToPictureDepth(screen)) {
            CPictureFacts& facts = outcome.m_facts;
            const bool jpeg =
                size.m_bShrink && SaveExtra(i, screen.get(), item.m_strScreenCopy,
                                            m_options.Picture(), outcome, facts.m_strScreenCopy);
            const bool webp = SaveExtra(i, screen.get(), item.m_strWebpScreen, m_options.Picture(),
                                        outcome, facts.m_strWebpScreen);
            if (jpeg || webp) {
                facts.m_nScreenWidth = size.m_nWidth;
                facts.m_nScreenHeight = size.m_nHeight;
            }
        }
    }

    // Full-size pictures and screen copies: true colour for JPEG, a palette for GIF.
    bool ToPictureDepth(rastella::CImagePtr& image) const {
        return rastella::ChangeInPlace(image, rastella::ChangeColorDepth,
                                       m_settings.m_nJpegQuality > 0 ? 24 : 8, 32) != 0;
    }

    // Converts the open image, or the picture opened again when there is none.
    void ConvertThumbnail(int i, rastella::CImagePtr image, const CConversionPlan::CItem& item,
                          CItemOutcome& outcome) {
        if (!image)
            image.reset(rastella::InitImageFile(item.OpenPath().c_str()));
        if (!image) {
            NoteUnreadable(item, outcome);
            return;
        }
        if (rastella::ChangeInPlace(image, rastella::ChangeColorDepth, 24, 32)) {
            outcome.m_steps.m_bThumbConverted = true;
            const int width = rastella::GetWidth(image.get());
            const int height = rastella::GetHeight(image.get());
            const CImageSize size = ThumbnailSizeFor(width, height, m_settings.m_nThumbMaxWidth,
                                                     m_settings.m_nThumbMaxHeight);
            const CSaveOptions options = m_options.Thumbnail(ThumbnailCompress(i));
            // The double first: the thumbnail is then drawn from the same decode.
            ConvertThumbDouble(i, image.get(), width, height, item, options, outcome);
            rastella::ChangeInPlace(image, rastella::StretchImage, size.m_nWidth, size.m_nHeight, 0,
                                    COLORONCOLOR, kNoFill);
            outcome.m_facts.m_nThumbWidth = rastella::GetWidth(image.get());
            outcome.m_facts.m_nThumbHeight = rastella::GetHeight(image.get());
            if (Save(i, image.get(), item.m_strThumbnail, options, outcome) && !m_stop.Requested())
                SaveExtra(i, image.get(), item.m_strWebpThumb, options, outcome,
                          outcome.m_facts.m_strWebpThumb);
        }
    }

    void ConvertThumbDouble(int i, HIMAGE image, int width, int height,
                            const CConversionPlan::CItem& item, const CSaveOptions& options,
                            CItemOutcome& outcome) {
        if ((item.m_strThumbDouble.empty() && item.m_strWebpDouble.empty()) || m_stop.Requested())
            return;
        const CImageSize size = ThumbDoubleSizeFor(width, height, m_settings.m_nThumbMaxWidth,
                                                   m_settings.m_nThumbMaxHeight);
        if (size.m_nWidth <= 0)
            return;
        const rastella::CImagePtr twice(
            rastella::Clone(image, size.m_nWidth, size.m_nHeight, COLORONCOLOR, kNoFill));
        if (twice) {
            SaveExtra(i, twice.get(), item.m_strThumbDouble, options, outcome,
                      outcome.m_facts.m_strThumbDouble);
            SaveExtra(i, twice.get(), item.m_strWebpDouble, options, outcome,
                      outcome.m_facts.m_strWebpDouble);
        }
    }

    // An extra output never takes the pending page append. Saves the file when the plan names
    // one; true when it was written, and then `written` holds its name.
    bool SaveExtra(int i, HIMAGE image, const std::string& path, const CSaveOptions& options,
                   CItemOutcome& outcome, std::string& written) {
        if (path.empty() || m_stop.Requested() || !Save(i, image, path, options, outcome, false))
            return false;
        written = FileNamePart(path);
        return true;
    }

    // The image stays the caller's.
    bool Save(int i, HIMAGE image, const std::string& path, CSaveOptions options,
              CItemOutcome& outcome, bool takesAppend = true) {
        WaitForEarlierWriters(i);
        // The pixels are read before the save and the stop looked at between, so that a stop
        // made while a large picture is read is seen before its save starts. Looked at after
        // the waits as well: the options of a picture whose forerunner was dropped for the stop
        // may differ from a one-by-one run's, and such a picture is never saved.
        const bool loaded = LoadImageIntoMemory(&image) != 0;
        if (m_stop.Requested())
            return false;
        options.m_bAppend = takesAppend ? m_options.TakeAppend() : false;
        if (!loaded) {
            NoteUnreadable(m_plan.Item(i), outcome);
            return false;
        }
        if (m_created.Write(path,
                            [&] { return rastella::SaveImage(image, path.c_str(), options) != 0; }))
            return true;
        outcome.m_arrFailed.push_back(path);
        return false;
    }

    void NoteOpened(int i, bool opened) {
        std::lock_guard lock(m_mutex);
        m_arrOpenKnown[i] = true;
        m_arrOpened[i] = opened;
        m_changed.notify_all();
    }

    // The thumbnail is saved with the COMPRESS a one-by-one run would hold at that moment: 0
    // once any full-size step up to this picture has opened its picture, else the value the
    // run started with.
    bool ThumbnailCompress(int i) {
        std::unique_lock lock(m_mutex);
        if (m_arrOpened[i])
            return false;
        for (int j = 0; j < i; ++j) {
            m_changed.wait(lock, [&] { return m_arrOpenKnown[j]; });
            if (m_arrOpened[j])
                return false;
        }
        return m_options.StartsCompressed();
    }

    // Pictures whose outputs share a name are written in image order.
    void WaitForEarlierWriters(int i) {
        std::unique_lock lock(m_mutex);
        for (int j : m_plan.Predecessors(i))
            m_changed.wait(lock, [&] { return m_arrDone[j]; });
    }

    const CConversionPlan& m_plan;
    const CAlbumateSettings& m_settings;
    const CStopRequest& m_stop;
    CCreatedFiles& m_created;
    const std::function<void(int)>& m_reportDone;
    // A pending append goes with the first save of the run (one worker serves it, so that is
    // the first in image order).
    CSaveOptionsReplay m_options;
    CDecodeBudget m_budget;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nNext = 0;
    int m_nReported = 0; // the reporter's alone
    bool m_bTakingEnded = false;
    std::vector<bool> m_arrOpenKnown;
    std::vector<bool> m_arrOpened;
    std::vector<bool> m_arrDone;
    std::vector<CItemOutcome> m_arrOutcomes;
};

} // namespace

CConversionResult ConvertPictures(const CConversionPlan& plan, const CAlbumateSettings& settings,
                                  int workers, const std::function<void(int)>& reportDone,
                                  const CStopRequest& stop, CCreatedFiles& created,
                                  std::uint64_t budgetBytes) {
    CConversionRun run(plan, settings, stop, created, budgetBytes, reportDone);
    if (APPEND != 0)
        workers = 1;
    // The first worker is the calling thread, which reports.
    RunOnIdleThreads(std::max(1, workers), [&](int k) { run.Work(k == 0); });
    CConversionResult result;
    for (int i = 0; i < plan.Count(); ++i) {
        const CItemOutcome& outcome = run.Outcome(i);
        // Nothing is known of a picture that could not be read.
        result.m_arrFacts.push_back(outcome.m_bUnreadable ? CPictureFacts{} : outcome.m_facts);
        if (outcome.m_bUnreadable && outcome.m_nReadError != 0)
            result.m_arrUnreadableFiles.push_back({plan.Item(i).m_strSource, outcome.m_nReadError});
        else if (outcome.m_bUnreadable)
            result.m_arrSkippedFiles.push_back(plan.Item(i).m_strSource);
        else if (outcome.m_bProfileIgnored)
            result.m_arrProfileWarnings.push_back(plan.Item(i).m_strSource);
        for (const std::string& path : outcome.m_arrFailed)
            result.m_arrFailedFiles.push_back(path);
    }
    run.SetFinalOptions();
    return result;
}
