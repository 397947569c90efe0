// SPDX-License-Identifier: GPL-3.0-or-later
// The save options a conversion hands its saves, and the option variables it leaves behind, as
// a one-by-one conversion with the library's own calls would have them.
#include "engine/save_options_replay.h"

#include "rastella/rastella.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Builds a replay from base options and a JPEG quality, then compares the options it hands out,
// and the library's global variables it leaves behind, with tables of expected values. Base
// supplies the starting options; the fixture saves the variables and restores them after each
// test. Options and variables are set separately, so a test gives both matching values unless the
// mismatch is its point.
CSaveOptions Base(int quality, bool compress, bool append) {
    CSaveOptions base;
    base.m_nQuality = quality;
    base.m_bCompress = compress;
    base.m_bAppend = append;
    base.m_strArtist = "artist";
    return base;
}

// Sets the variables the replay writes for the test and puts them back afterwards.
class SaveOptionsReplay : public ::testing::Test {
  protected:
    // The variables are global to the process, so later tests would otherwise start from this
    // test's values. This runs after a failed assertion too.
    ~SaveOptionsReplay() override {
        LOSSY_QUALITY = m_nQuality;
        COMPRESS = m_nCompress;
        APPEND = m_nAppend;
    }
    void SetVariables(int quality, int compress, int append) {
        LOSSY_QUALITY = quality;
        COMPRESS = compress;
        APPEND = append;
    }

  private:
    // Read while the fixture is constructed, before a test body can call SetVariables.
    const int m_nQuality = LOSSY_QUALITY;
    const int m_nCompress = COMPRESS;
    const int m_nAppend = APPEND;
};

} // namespace

TEST_F(SaveOptionsReplay, PicturesAndThumbnailsKeepTheBaseButQualityAndCompress) {
    struct CCase {
        const char* m_pszName;
        int m_nJpegQuality;
        int m_nPictureQuality;
        bool m_bPictureCompress;
    };
    // A JPEG quality of 0 means the run's pictures are not saved as JPEG, so the base's 33
    // survives.
    const CCase cases[] = {
        {"JPEG pictures take the run's quality", 90, 90, true},
        {"GIF pictures keep the variable's quality uncompressed", 0, 33, false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        const CSaveOptionsReplay replay(Base(33, false, true), c.m_nJpegQuality);
        const CSaveOptions picture = replay.Picture();
        EXPECT_EQ(picture.m_nQuality, c.m_nPictureQuality);
        EXPECT_EQ(picture.m_bCompress, c.m_bPictureCompress);
        EXPECT_EQ(picture.m_strArtist, "artist");
        for (bool compress : {false, true}) {
            const CSaveOptions thumbnail = replay.Thumbnail(compress);
            EXPECT_EQ(thumbnail.m_nQuality, CSaveOptionsReplay::kThumbnailQuality);
            EXPECT_EQ(thumbnail.m_bCompress, compress);
            EXPECT_EQ(thumbnail.m_strArtist, "artist");
        }
        EXPECT_FALSE(replay.StartsCompressed());
    }
}

TEST_F(SaveOptionsReplay, TheVariablesEndAsAOneByOneRunLeavesThem) {
    struct CCase {
        const char* m_pszName;
        int m_nJpegQuality;
        std::vector<CPictureSteps> m_arrSteps;
        int m_nQuality; // LOSSY_QUALITY afterwards
        int m_nCompress;
    };
    // In each step the first flag is the full-size save, the second the thumbnail. One by one,
    // {true, true}, {true, false} would take the quality from 33 through 90 and 75 back to 90.
    const CCase cases[] = {
        {"no picture touches them", 90, {{false, false}, {false, false}}, 33, 1},
        {"a full-size step ends uncompressed at the run's quality", 90, {{true, false}}, 90, 0},
        {"a GIF full-size step keeps the quality", 0, {{true, false}}, 33, 0},
        {"a thumbnail after it sets the thumbnails' quality", 90, {{true, true}}, 75, 0},
        {"the last picture's step wins", 90, {{true, true}, {true, false}}, 90, 0},
        {"a thumbnail alone leaves COMPRESS", 90, {{false, true}}, 75, 1},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        // The case before may have changed the variables, so they return to the values the base is
        // built with.
        SetVariables(33, 1, 0);
        const CSaveOptionsReplay replay(Base(33, true, false), c.m_nJpegQuality);
        replay.SetFinalVariables(c.m_arrSteps);
        EXPECT_EQ(LOSSY_QUALITY, c.m_nQuality);
        EXPECT_EQ(COMPRESS, c.m_nCompress);
    }
}

// A pending page append goes with exactly one save, whichever thread asks first, and APPEND is
// cleared only once it went.
TEST_F(SaveOptionsReplay, APendingAppendGoesWithOneSave) {
    for (bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "taken" : "never taken");
        SetVariables(75, 1, 1);
        CSaveOptionsReplay replay(Base(75, true, true), 75);
        EXPECT_TRUE(replay.AppendPending());
        if (taken) {
            // Four threads compete for one append. The counter is atomic because they add to it
            // concurrently, and it is read after all have joined.
            std::atomic<int> takers{0};
            std::vector<std::thread> threads;
            for (int k = 0; k < 4; ++k)
                threads.emplace_back([&] { takers += replay.TakeAppend() ? 1 : 0; });
            for (std::thread& thread : threads)
                thread.join();
            EXPECT_EQ(takers, 1);
        }
        // With no steps only the append is left to settle: APPEND drops from 1 to 0 if a save took
        // it.
        replay.SetFinalVariables({});
        EXPECT_EQ(APPEND, taken ? 0 : 1);
    }
    // APPEND is 1 but the base carries no append, so the replay has to go by the base.
    SetVariables(75, 1, 1);
    CSaveOptionsReplay without(Base(75, true, false), 75);
    EXPECT_FALSE(without.TakeAppend());
    without.SetFinalVariables({});
    EXPECT_EQ(APPEND, 1) << "an append set after the run started is not the run's";
}
