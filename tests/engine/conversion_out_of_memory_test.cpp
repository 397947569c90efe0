// SPDX-License-Identifier: GPL-3.0-or-later
// Memory running out while a picture is converted: the picture is given up, the run goes on
// with the next one, and nothing the picture held stays behind. The program replaces the
// allocator so that one allocation of a marked size fails; the run's copies of the save options
// carry an artist text of that size, so each copy fails in turn. The count of live allocations
// shows what stays behind; the sanitizer build's leak checker watches as well.
#include "engine/conversion_pipeline.h"
#include "engine/conversion_plan.h"
#include "engine_fixture.h"
#include "rastella/rastella.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

namespace {

// An artist text of a length nothing else in a run allocates.
constexpr std::size_t kArtistLength = 733;

std::atomic<bool> g_bArmed{false};
std::atomic<int> g_nPassesLeft{0}; // allocations of the marked size let through before one fails
std::atomic<long long> g_nLive{0};

void* Allocate(std::size_t size) {
    if (size == kArtistLength + 1 && g_bArmed.load() && g_nPassesLeft.fetch_sub(1) == 0)
        throw std::bad_alloc();
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    ++g_nLive;
    return block;
}

void Release(void* block) noexcept {
    if (!block)
        return;
    --g_nLive;
    std::free(block);
}

} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
    return operator new(size, nothrow);
}
void operator delete(void* block) noexcept {
    Release(block);
}
void operator delete[](void* block) noexcept {
    Release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    Release(block);
}

namespace {

// The artist text of the marked length for the test, the earlier one back afterwards.
class CMarkedArtist {
  public:
    CMarkedArtist() {
        std::memcpy(m_szEarlier, TIFF_ARTIST, sizeof TIFF_ARTIST);
        std::memset(TIFF_ARTIST, 'a', kArtistLength);
        TIFF_ARTIST[kArtistLength] = '\0';
    }
    ~CMarkedArtist() { std::memcpy(TIFF_ARTIST, m_szEarlier, sizeof TIFF_ARTIST); }

  private:
    char m_szEarlier[sizeof TIFF_ARTIST];
};

struct CRunOutcome {
    bool m_bFailed = false;  // an allocation failed during the run
    bool m_bEscaped = false; // the failure left the conversion instead of one picture
    std::size_t m_nSkipped = 0;
};

} // namespace

TEST(ConversionOutOfMemory, APictureGivenUpLeavesNothingBehindAndTheRunGoesOn) {
    CScratchFolder temp;
    temp.MakeFolder("src");
    CAlbumateSettings settings;
    settings.m_strSourceFolder = temp.Path("src");
    settings.m_strPagesFolder = temp.MakeFolder("pages");
    settings.m_nThumbMaxWidth = 20;
    settings.m_nThumbMaxHeight = 20;
    settings.m_nImageMaxWidth = 40; // the full-size copies are shrunk
    settings.m_nImageMaxHeight = 40;
    settings.m_nJpegQuality = 80;
    std::vector<IMAGEENTRY> images;
    for (const char* name : {"pic1.jpg", "pic2.jpg"}) {
        const std::string path = temp.Path(std::string("src/") + name);
        MakePicture(path, 64, 48, RGB(10, 120, 200));
        images.push_back({path, path});
    }
    const CMarkedArtist artist;
    const CStopRequest noStop;
    auto run = [&](std::optional<int> failAfter) {
        CRunOutcome outcome;
        const CConversionPlan plan(settings, images);
        CCreatedFiles created;
        g_nPassesLeft = failAfter.value_or(0);
        g_bArmed = failAfter.has_value();
        try {
            const CConversionResult result = ConvertPictures(
                plan, settings, 1, [](int) {}, noStop, created);
            outcome.m_nSkipped = result.m_arrSkippedFiles.size();
        } catch (const std::bad_alloc&) {
            outcome.m_bEscaped = true;
        }
        g_bArmed = false;
        outcome.m_bFailed = failAfter && g_nPassesLeft < 0;
        return outcome;
    };

    // A first run makes what the library keeps for the whole process.
    EXPECT_EQ(run(std::nullopt).m_nSkipped, 0u);
    constexpr int kMostRuns = 64;
    std::vector<CRunOutcome> outcomes;
    outcomes.reserve(kMostRuns);
    const long long live = g_nLive;
    for (int passes = 0; passes < kMostRuns; ++passes) {
        outcomes.push_back(run(passes));
        if (!outcomes.back().m_bFailed)
            break;
    }
    // The same run again leaves what the library keeps per thread as the first run left it.
    const CRunOutcome again = run(std::nullopt);
    EXPECT_EQ(g_nLive - live, 0) << "allocations left behind by the runs that ran out of memory";

    EXPECT_EQ(again.m_nSkipped, 0u);
    ASSERT_FALSE(outcomes.back().m_bFailed) << "the run never got past the failures";
    int givenUp = 0;
    for (std::size_t k = 0; k + 1 < outcomes.size(); ++k) {
        SCOPED_TRACE("the allocation failing after " + std::to_string(k));
        const CRunOutcome& outcome = outcomes[k];
        if (outcome.m_bEscaped)
            continue; // before any picture was taken
        EXPECT_EQ(outcome.m_nSkipped, 1u) << "one picture is given up, the other converted";
        givenUp += outcome.m_nSkipped == 1 ? 1 : 0;
    }
    EXPECT_GE(givenUp, 2) << "the failures never reached a picture in hand";
}
