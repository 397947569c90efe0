// SPDX-License-Identifier: GPL-3.0-or-later
// Texts from the captions file and the typed settings are the user's to choose. Whatever they
// hold, a run over the shipped styles ends with pages of bounded size; tooltips and the title
// cannot leave the attribute or element they stand in; captions, the gallery's name and the
// cover text stay HTML as typed.
#include "engine/layout_tags.h"
#include "tests/engine/engine_fixture.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kCapMemory = false; // the sanitizers reserve more address space than any cap
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kCapMemory = false;
#else
constexpr bool kCapMemory = true;
#endif
#else
constexpr bool kCapMemory = true;
#endif

// Runs `work` in a child process with its address space capped, so that a loop feeding on its
// own output ends in an allocation failure instead of taking the machine's memory. True when
// the child came to its end.
bool CompletesWithinMemory(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (kCapMemory) {
            const rlimit cap{1ull << 30, 1ull << 30};
            ::setrlimit(RLIMIT_AS, &cap);
        }
        // Nothing may leave the child but its exit status: an escaping exception would
        // carry on with the parent's tests.
        try {
            work();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string StylePath(const std::string& name) {
    return std::string(GALVISTA_STYLES_DIR) + "/###" + name;
}

std::uintmax_t FolderBytes(const std::string& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            bytes += entry.file_size();
    return bytes;
}

int CountOf(const std::string& text, const std::string& word) {
    int count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

// Every placeholder and marker the layouts and the common step search for.
constexpr char kTagsAndPlaceholders[] =
    "THUMBNAIL TOOLTIP LINKTOPAGE LINKTOIMAGEPAGE LINKTOLARGEPAGE LINKTOSMALLPAGE PICTURE "
    "IMFILESIZE <DESCRIPTION> TITLEOFPAGE <NAME> <COMMENTARY> PREFIXFOLDER BKGNDIMAGE "
    "<BEGINTABLE><ENDTABLE> <IMAGESPERINDEX:1> <MAIN-INDEX-PAGE><INDEX><PAGE> GALVISTAHTMLCONTENT";

constexpr int kImages = 13; // more than the twelve cells of an index page
constexpr std::size_t kPadding = 4096;

// A publication of a shipped style in a fresh destination, with images "/pics/img1.jpg" ...
// (their keys) read from small pictures.
struct CStyleRun {
    CStyleRun(const std::string& style, int images) {
        m_settings.m_strDestFolder = m_dest.Path();
        m_settings.m_strFolderPrefix = "sources";
        m_settings.m_strMainPageName = "default.htm";
        m_engine.PrepareOutputFolders();
        m_settings.m_strStyleFolder = StylePath(style);
        m_settings.m_strSourceFolder = m_dest.Path("no-such-source");
        m_engine.m_nConversionThreads = 1;
        for (int k = 1; k <= images; ++k) {
            std::string path = "/pics/img" + std::to_string(k) + ".jpg";
            m_engine.m_arrImages.push_back({path, path});
            // Read from a real picture: one that cannot be read has no place on the pages.
            m_engine.m_arrImages.back().m_strOpenPath = m_pictures.Path(path.substr(1));
            MakePicture(m_engine.m_arrImages.back().m_strOpenPath, 40, 30, RGB(90, 120, 200));
        }
    }
    std::string Page(const std::string& name) const { return ReadText(m_dest.Path(name)); }

    CScratchFolder m_dest;
    CScratchFolder m_pictures;
    CAlbumateSettings m_settings;
    CRecordingEngine m_engine{m_settings};
};

using HostileTexts = CEngineTest;

enum class EText { kTooltipOfNoImage, kTooltips, kCaptions, kTitle, kName, kCover };

struct CTextCase {
    EText m_eText;
    const char* m_strLabel;
};

constexpr CTextCase kTextCases[] = {
    {EText::kTooltipOfNoImage, "tooltip of the empty key, shown in cells past the last image"},
    {EText::kTooltips, "tooltip of every image"},
    {EText::kCaptions, "caption of every image"},
    {EText::kTitle, "title"},
    {EText::kName, "gallery name"},
    {EText::kCover, "cover text"},
};

void Plant(CRecordingEngine& engine, CAlbumateSettings& settings, EText text,
           const std::string& hostile) {
    switch (text) {
    case EText::kTooltipOfNoImage:
        engine.m_mapTooltips[""] = hostile;
        break;
    case EText::kTooltips:
        for (const IMAGEENTRY& entry : engine.m_arrImages)
            engine.m_mapTooltips[entry.m_strKey] = hostile;
        break;
    case EText::kCaptions:
        for (const IMAGEENTRY& entry : engine.m_arrImages)
            engine.m_mapDescriptions[entry.m_strKey] = hostile;
        break;
    case EText::kTitle:
        settings.m_strTitle = hostile;
        break;
    case EText::kName:
        settings.m_strName = hostile;
        break;
    case EText::kCover:
        settings.m_strCommentary = hostile;
        break;
    }
}

} // namespace

TEST_F(HostileTexts, PlaceholdersInAnyTextCannotKeepARunGoing) {
    // The placeholders of every loop, three times over and padded (a loop that feeds on them then
    // soon meets the memory cap), in each text a user writes, over each shipped style: every
    // run ends, and its pages stay small.
    const std::string hostile = std::string(kTagsAndPlaceholders) + " " + kTagsAndPlaceholders +
                                " " + kTagsAndPlaceholders + std::string(kPadding, '.');
    for (const char* style : {"Classic", "Frames", "Slides"}) {
        for (const CTextCase& c : kTextCases) {
            SCOPED_TRACE(std::string(style) + ", " + c.m_strLabel);
            CStyleRun run(style, kImages);
            Plant(run.m_engine, run.m_settings, c.m_eText, hostile);
            ASSERT_TRUE(CompletesWithinMemory([&] { run.m_engine.RunPublication(); }));
            // The style's pages are a few kilobytes each and every text is inserted a bounded
            // number of times.
            EXPECT_LT(FolderBytes(run.m_settings.m_strPagesFolder), 16u << 20);
            std::vector<std::string> indexes;
            for (const std::string& name : FolderNames(run.m_settings.m_strPagesFolder))
                if (name.starts_with("indexpage"))
                    indexes.push_back(name);
            EXPECT_LE(indexes.size(), static_cast<std::size_t>(kImages));
        }
    }
}

TEST_F(HostileTexts, IndexCellsPastTheLastImageEndWithATooltipOfPlaceholders) {
    // The captions file's record with an empty key gives the tooltip of the cells after the
    // last image; the page still ends, each cell filled once and the placeholders left as text.
    AddImages(1);
    m_engine.m_mapTooltips[""] = "THUMBNAIL TOOLTIP LINKTOPAGE" + std::string(kPadding, '.');
    ASSERT_TRUE(CompletesWithinMemory([&] {
        Generate(kLayoutMainIndexPage, 1,
                 "<a LINKTOPAGE title=\"TOOLTIP\"><img src=\"THUMBNAIL\"></a>\n"
                 "<a LINKTOPAGE title=\"TOOLTIP\"><img src=\"THUMBNAIL\"></a>\n<INDEXES>");
    }));
    const std::string page = Page("indexpage1.htm");
    EXPECT_EQ(CountOf(page, "thn_img1.jpg"), 1) << page;
    // At most one tooltip per pass, and a pass per placeholder of the template and one more.
    EXPECT_LT(page.size(), 5 * kPadding + 200) << page;
    EXPECT_FALSE(Exists(m_temp.Path("sources/indexpage2.htm")));
}

TEST_F(HostileTexts, TooltipAndTitleAreTextCaptionNameAndCoverStayHtml) {
    struct {
        const char* m_strStyle;
        const char* m_strTooltipPage; // where the first image's tooltip lands
        const char* m_strCaptionPage; // where its caption lands
        const char* m_strNamePage;
        const char* m_strCoverPage;
    } cases[] = {
        {"Classic", "sources/indexpage1.htm", "sources/imagepage1.htm", "default.htm",
         "default.htm"},
        {"Frames", "sources/listpage.htm", "sources/imagepage1.htm", "sources/toppage.htm",
         "sources/firstpage.htm"},
        {"Slides", "sources/smallpage1.htm", "sources/largepage1.htm", "default.htm",
         "default.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_strStyle);
        CStyleRun run(c.m_strStyle, 1);
        CRecordingEngine& engine = run.m_engine;
        CAlbumateSettings& settings = run.m_settings;
        engine.m_mapTooltips["/pics/img1.jpg"] = "it's \"x\" onmouseover=\"alert(1)\" & <b>";
        engine.m_mapDescriptions["/pics/img1.jpg"] = "<i>cap</i>\r\n<a href=\"x.htm\">more</a>";
        settings.m_strTitle = "</title><script>alert(1)</script>";
        settings.m_strName = "<b>Name</b>";
        settings.m_strCommentary = "Line<br>two & <em>three</em>";
        ASSERT_EQ(engine.RunPublication(), ERunResult::kComplete);

        EXPECT_NE(run.Page((c.m_strTooltipPage))
                      .find("=\"it&#39;s &quot;x&quot; onmouseover=&quot;alert(1)&quot; "
                            "&amp; &lt;b&gt;\""),
                  std::string::npos);
        EXPECT_NE(run.Page((c.m_strCaptionPage)).find("<i>cap</i><BR><a href=\"x.htm\">more</a>"),
                  std::string::npos);
        EXPECT_NE(run.Page((c.m_strNamePage)).find("<b>Name</b>"), std::string::npos);
        EXPECT_NE(run.Page((c.m_strCoverPage)).find("Line<br>two & <em>three</em>"),
                  std::string::npos);
        // Every page names the title as text; none opens a script or an event handler of it.
        std::vector<std::string> pages = {"default.htm"};
        for (const std::string& name : FolderNames(run.m_dest.Path("sources")))
            if (name.ends_with(".htm"))
                pages.push_back("sources/" + name);
        for (const std::string& name : pages) {
            const std::string page = run.Page((name));
            // The styles may put more text before the title; it still ends the element.
            EXPECT_NE(page.find("&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;</title>"),
                      std::string::npos)
                << name;
            EXPECT_EQ(page.find("<script>alert"), std::string::npos) << name;
            EXPECT_EQ(page.find("onmouseover=\""), std::string::npos) << name;
        }
    }
}
