// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/parallel_conversion.h"

#include "rastella/core/color_depth.h"
#include "rastella/core/image_basics.h"
#include "rastella/core/save_image.h"
#include "rastella/core/transforms.h"
#include "rastella/current_save_options.h"
#include "rastella/rastella.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr COLORREF kNoFill = static_cast<COLORREF>(-1);
constexpr int kThumbnailQuality = 75;

// What one picture did to the option variables in the one-thread conversion.
struct CItemOutcome {
    bool m_bFullOpened = false;     // the full-size step opened the picture (COMPRESS ends 0)
    bool m_bThumbConverted = false; // the thumbnail step set the quality to 75
    std::vector<std::string> m_arrFailed;
};

class CParallelRun {
  public:
    CParallelRun(const CConversionPlan& plan, const CAlbumateSettings& settings,
                 const CStopRequest& stop, CCreatedFiles& created)
        : m_plan(plan), m_settings(settings), m_stop(stop), m_created(created),
          m_base(CurrentSaveOptions()), m_arrOpenKnown(plan.Count(), false),
          m_arrOpened(plan.Count(), false), m_arrDone(plan.Count(), false),
          m_arrOutcomes(plan.Count()) {}

    void Work() {
        for (;;) {
            int i;
            {
                std::lock_guard lock(m_mutex);
                if (m_nNext >= m_plan.Count())
                    return;
                if (m_stop.Requested()) {
                    // No picture is taken from now on: nobody waits for the rest.
                    m_bTakingEnded = true;
                    m_changed.notify_all();
                    return;
                }
                i = m_nNext++;
            }
            Convert(i);
        }
    }

    // Waits until image i is done; false when it never will be, because the run stops and
    // nobody took it. Called in image order by the reporting thread.
    bool WaitDone(int i) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_arrDone[i] || (m_bTakingEnded && i >= m_nNext); });
        return m_arrDone[i];
    }

    const CItemOutcome& Outcome(int i) const { return m_arrOutcomes[i]; }

  private:
    void Convert(int i) {
        const CConversionPlan::CItem& item = m_plan.Item(i);
        CItemOutcome& outcome = m_arrOutcomes[i];
        if (m_plan.MakesFullSize())
            ConvertFullSize(i, item, outcome);
        else
            NoteOpened(i, false);
        if (!m_stop.Requested())
            ConvertThumbnail(i, item, outcome);
        std::lock_guard lock(m_mutex);
        m_arrDone[i] = true;
        m_changed.notify_all();
    }

    void ConvertFullSize(int i, const CConversionPlan::CItem& item, CItemOutcome& outcome) {
        const int quality = m_settings.m_nJpegQuality;
        HIMAGE image =
            m_stop.Requested() ? nullptr : rastella::InitImageFile(item.m_strSource.c_str());
        NoteOpened(i, image != nullptr);
        if (!image)
            return;
        outcome.m_bFullOpened = true;
        const CImageSize size =
            FullSizeFor(rastella::GetWidth(image), rastella::GetHeight(image),
                        m_settings.m_nImageMaxWidth, m_settings.m_nImageMaxHeight);
        if (size.m_bShrink)
            rastella::StretchImage(&image, size.m_nWidth, size.m_nHeight, 0, COLORONCOLOR, kNoFill);
        const int converted = quality > 0 ? rastella::ChangeColorDepth(&image, 24, 32)
                                          : rastella::ChangeColorDepth(&image, 8, 32);
        if (converted) {
            // Read here rather than inside the save, so that the stop is looked at between.
            LoadImageIntoMemory(&image);
            CSaveOptions options = m_base;
            if (quality > 0)
                options.m_nQuality = quality;
            options.m_bCompress = quality > 0;
            options.m_bAppend = false;
            Save(i, image, item.m_strPicture, options, outcome);
        }
        rastella::DeleteImage(image);
    }

    void ConvertThumbnail(int i, const CConversionPlan::CItem& item, CItemOutcome& outcome) {
        HIMAGE image = rastella::InitImageFile(item.m_strSource.c_str());
        if (!image)
            return;
        if (rastella::ChangeColorDepth(&image, 24, 32)) {
            outcome.m_bThumbConverted = true;
            const CImageSize size =
                ThumbnailSizeFor(rastella::GetWidth(image), rastella::GetHeight(image),
                                 m_settings.m_nThumbMaxWidth, m_settings.m_nThumbMaxHeight);
            rastella::StretchImage(&image, size.m_nWidth, size.m_nHeight, 0, COLORONCOLOR, kNoFill);
            CSaveOptions options = m_base;
            options.m_nQuality = kThumbnailQuality;
            options.m_bCompress = ThumbnailCompress(i);
            options.m_bAppend = false;
            Save(i, image, item.m_strThumbnail, options, outcome);
        }
        rastella::DeleteImage(image);
    }

    void Save(int i, HIMAGE image, const std::string& path, const CSaveOptions& options,
              CItemOutcome& outcome) {
        WaitForEarlierWriters(i);
        // Looked at after the waits: the options of a picture whose forerunner was dropped for
        // the stop may differ from a one-thread run's, and such a picture is never saved.
        if (m_stop.Requested())
            return;
        if (!m_created.Write(
                path, [&] { return rastella::SaveImage(image, path.c_str(), options) != 0; }))
            outcome.m_arrFailed.push_back(path);
    }

    void NoteOpened(int i, bool opened) {
        std::lock_guard lock(m_mutex);
        m_arrOpenKnown[i] = true;
        m_arrOpened[i] = opened;
        m_changed.notify_all();
    }

    // The thumbnail is saved with the COMPRESS a one-thread run would hold at that moment: 0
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
        return m_base.m_bCompress;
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
    const CSaveOptions m_base;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nNext = 0;
    bool m_bTakingEnded = false;
    std::vector<bool> m_arrOpenKnown;
    std::vector<bool> m_arrOpened;
    std::vector<bool> m_arrDone;
    std::vector<CItemOutcome> m_arrOutcomes;
};

// Leaves the option variables as the one-thread conversion would.
void SetFinalOptions(const CParallelRun& run, int count, int jpegQuality) {
    for (int i = 0; i < count; ++i) {
        const CItemOutcome& outcome = run.Outcome(i);
        if (outcome.m_bFullOpened) {
            if (jpegQuality > 0)
                LOSSY_QUALITY = jpegQuality;
            COMPRESS = 0;
        }
        if (outcome.m_bThumbConverted)
            LOSSY_QUALITY = kThumbnailQuality;
    }
}

} // namespace

bool ParallelConversionApplies() {
    return APPEND == 0;
}

CParallelConversionResult ConvertInParallel(const CConversionPlan& plan,
                                            const CAlbumateSettings& settings, int threads,
                                            const std::function<void(int)>& reportDone,
                                            const CStopRequest& stop, CCreatedFiles& created) {
    CParallelRun run(plan, settings, stop, created);
    std::vector<std::jthread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&run] { run.Work(); });
    for (int i = 0; i < plan.Count(); ++i) {
        if (!run.WaitDone(i) || stop.Requested())
            break;
        reportDone(i);
    }
    workers.clear();
    CParallelConversionResult result;
    for (int i = 0; i < plan.Count(); ++i)
        for (const std::string& path : run.Outcome(i).m_arrFailed)
            result.m_arrFailedFiles.push_back(path);
    SetFinalOptions(run, plan.Count(), settings.m_nJpegQuality);
    return result;
}
