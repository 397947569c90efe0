// SPDX-License-Identifier: GPL-3.0-or-later
// The first phase of a run: a full-size copy and a thumbnail of every image (and the extra
// outputs the style asks for), written into the pages folder through the imaging library. A picture
// that cannot be read is skipped, noted, and left out of the pages.
#include "engine/albumate_engine.h"

#include "engine/conversion_pipeline.h"
#include "engine/conversion_plan.h"

#include <algorithm>
#include <string>
#include <thread>

int CAlbumateEngine::ConvertImages() {
    const int count = static_cast<int>(m_arrImages.size());
    CConversionPlan plan(m_settings, m_arrImages, m_stylePlaceholders);
    if (m_pUpdate)
        m_pUpdate->KeepCurrentOutputs(plan);
    CProgressSteps progress(count);
    const int workers = std::min(
        count, m_nConversionThreads > 0 ? m_nConversionThreads
                                        : static_cast<int>(std::thread::hardware_concurrency()));
    CConversionResult result = ConvertPictures(
        plan, m_settings, workers,
        [&](int i) { ReportProgress(progress.Advance(), 100, progress.Text(i)); }, *m_pStopRequest,
        m_createdOutput);
    for (const std::string& path : result.m_arrFailedFiles)
        NoteFailure(path);
    m_arrSkippedFiles = std::move(result.m_arrSkippedFiles);
    m_arrUnreadableFiles = std::move(result.m_arrUnreadableFiles);
    m_arrProfileWarnings = std::move(result.m_arrProfileWarnings);
    for (int i = 0; i < count; ++i)
        m_arrImages[static_cast<std::size_t>(i)].m_facts =
            std::move(result.m_arrFacts[static_cast<std::size_t>(i)]);
    if (m_pUpdate)
        m_pUpdate->TakeConversion(plan, m_arrImages);
    // Nothing is known of a picture that could not be read, nor kept from an earlier run.
    for (IMAGEENTRY& image : m_arrImages)
        image.m_bLeftOut = !image.m_facts.m_bKnown;
    StopPoint(*m_pStopRequest);
    // The bar ends at 50 whatever the rounding; the text stays.
    ReportProgress(50, 0, progress.LastText());
    return count;
}
