// SPDX-License-Identifier: GPL-3.0-or-later
// A run reads the folders it listed: a folder of the source swapped for a link (or for another
// folder) while the run works is left out and named, and what lies behind the link is never
// published.
#include "tests/engine/engine_fixture.h"

#include <filesystem>
#include <functional>
#include <set>

namespace fs = std::filesystem;

namespace {

// Changes the source once, at its first report at the given bar position.
class CSwappingEngine final : public CAlbumateEngine {
  public:
    CSwappingEngine(CAlbumateSettings& settings, int position, std::function<void()> swap)
        : CAlbumateEngine(settings), m_nPosition(position), m_fnSwap(std::move(swap)) {}
    void ReportProgress(int position, int, const std::string&) override {
        if (position != m_nPosition || !m_fnSwap)
            return;
        const std::function<void()> swap = std::move(m_fnSwap);
        m_fnSwap = nullptr;
        swap();
    }

  private:
    int m_nPosition;
    std::function<void()> m_fnSwap;
};

// Run positions: the source was listed; the albums were listed and the first one runs.
constexpr int kSourceListed = 0;
constexpr int kAlbumsListed = 55;

void Picture(const std::string& path, int width = 40, int height = 30) {
    MakePicture(path, width, height, RGB(30, 160, 90));
}

// Moves `folder` aside and puts a link to `target` in its place.
void LinkInPlace(const std::string& folder, const std::string& target) {
    fs::rename(folder, folder + "-away");
    fs::create_directory_symlink(target, folder);
}

std::set<std::string> ThumbnailsBelow(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("thn_"))
            names.insert(name);
    }
    return names;
}

struct CSwapCase {
    const char* m_szName;
    // Builds `root`/src, the source, and `root`/private beside it.
    std::function<void(const std::string& root)> m_fnBuild;
    int m_nPosition;
    std::function<void(const std::string& root)> m_fnSwap;
    std::set<std::string> m_setThumbnails; // written below the destination
    std::vector<std::string> m_arrChanged; // left out as changed, below `root`
};

const std::vector<CSwapCase> kSwaps = {
    {"an album replaced by a link to a private folder once the albums were listed",
     [](const std::string& root) {
         Picture(root + "/src/a/a.jpg");
         Picture(root + "/src/b/b.jpg");
         Picture(root + "/private/secret.jpg");
     },
     kAlbumsListed,
     [](const std::string& root) { LinkInPlace(root + "/src/b", root + "/private"); },
     {"thn_a.jpg"},
     {"src/b"}},
    {"the folder above an album replaced by a link",
     [](const std::string& root) {
         Picture(root + "/src/a/a.jpg");
         Picture(root + "/src/b/c/c.jpg");
         Picture(root + "/private/c/secret.jpg");
     },
     kAlbumsListed,
     [](const std::string& root) { LinkInPlace(root + "/src/b", root + "/private"); },
     {"thn_a.jpg"},
     {"src/b"}},
    {"an album replaced by another folder",
     [](const std::string& root) {
         Picture(root + "/src/a/a.jpg");
         Picture(root + "/src/b/b.jpg");
         Picture(root + "/private/b.jpg");
     },
     kAlbumsListed,
     [](const std::string& root) {
         fs::rename(root + "/src/b", root + "/b-away");
         fs::rename(root + "/private", root + "/src/b");
     },
     {"thn_a.jpg"},
     {"src/b"}},
    {"the source's own path replaced by a link once it was listed",
     [](const std::string& root) {
         Picture(root + "/src/a.jpg");
         Picture(root + "/src/b/b.jpg");
         Picture(root + "/private/a.jpg", 30, 40);
         Picture(root + "/private/b/secret.jpg");
     },
     kSourceListed,
     [](const std::string& root) { LinkInPlace(root + "/src", root + "/private"); },
     {"thn_a.jpg", "thn_b.jpg"},
     {}},
};

} // namespace

TEST(AlbumScan, FoldersSwappedWhileTheRunWorksAreNeverReadThrough) {
    for (const CSwapCase& c : kSwaps) {
        SCOPED_TRACE(c.m_szName);
        CScratchFolder root;
        c.m_fnBuild(root.Path());
        WriteText(root.Path("style/main.htm"), "<MAIN-INDEX-PAGE><MAIN><html></html>\n");
        CAlbumateSettings settings;
        settings.m_strSourceFolder = root.Path("src");
        settings.m_strDestFolder = root.Path("out");
        settings.m_strStyleFolder = root.Path("style");
        settings.m_strFolderPrefix = "sources";
        settings.m_strMainPageName = "default.htm";
        settings.m_bAlbums = true;
        fs::create_directories(settings.m_strDestFolder);
        CSwappingEngine engine(settings, c.m_nPosition, [&] { c.m_fnSwap(root.Path()); });
        ASSERT_EQ(engine.RunWholePublication(CStopRequest()), ERunResult::kComplete);

        EXPECT_EQ(ThumbnailsBelow(root.Path("out")), c.m_setThumbnails);
        std::vector<std::string> changed;
        for (const CLeftOutFolder& folder : engine.m_arrLeftOutFolders) {
            EXPECT_EQ(folder.m_eReason, EFolderLeftOut::kChanged) << folder.m_strPath;
            changed.push_back(folder.m_strPath.substr(root.Path().size() + 1));
        }
        EXPECT_EQ(changed, c.m_arrChanged);
        // The pictures published at the top are those of the folder that was listed.
        for (const IMAGEENTRY& image : engine.m_arrImages)
            EXPECT_EQ(image.m_facts.m_nPhotoWidth, 40) << image.m_strPath;
        EXPECT_TRUE(engine.m_arrFailedFiles.empty());
    }
}
