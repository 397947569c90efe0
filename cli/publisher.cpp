// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/publisher.h"

#include "cli/console_publisher.h"
#include "cli/style_choice.h"
#include "engine/comments_file.h"
#include "engine/names_cleaning.h"
#include "engine/publication_defaults.h"
#include "engine/style_folders.h"
#include "platform/files/fs_paths.h"
#include "platform/files/printable_name.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

// Carries out one run, from parsed options to an exit status. The options are first turned into
// engine settings, with every named folder and file checked before anything is created, so bad
// input leaves the disk as it was. Then the destination is made, the publisher runs, and its
// result is translated into messages. A run that did not complete returns early, after the folders
// made for it are removed; a complete one goes on to its warnings and is judged by the main page
// and the failed writes. Messages go to the error stream, the main page's path to the output
// stream.
constexpr char kProgram[] = "galvista-publish: ";

// One line of the program's messages. The names in it come from file systems, the user or a
// style, and reach a terminal: their control characters are shown, never obeyed.
void Say(std::ostream& err, const std::string& message) {
    err << kProgram << PrintableName(message) << '\n';
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec)
        return path;
    // Normalising works on the text alone, so the path need not exist yet: "photos/../web/" in
    // /home becomes "/home/web/", and the loop below then drops the last slash. A lone "/" is
    // kept.
    std::string text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// The folders that creating path makes, deepest first.
std::vector<std::string> MissingFolders(const std::string& path) {
    std::vector<std::string> missing;
    // With only /a present, "/a/b/c" gives "/a/b/c" and then "/a/b". The path must have no
    // trailing slash, or its last folder would be listed twice, since the parent of "/a/b/" is
    // "/a/b".
    for (std::filesystem::path folder = path; !folder.empty() && !PathExists(folder.string());
         folder = folder.parent_path()) {
        missing.push_back(folder.string());
        // The root is its own parent, so without this the loop would not end if even the root were
        // reported missing.
        if (folder == folder.parent_path())
            break;
    }
    return missing;
}

// Names the file system would refuse, found before anything is created: creating the
// folders of a destination whose last name is too long would leave its parents behind.
bool NameTooLong(const std::string& destFolder, const CAlbumateSettings& s, std::string& error) {
    for (const auto& part : std::filesystem::path(destFolder))
        if (part.native().size() > NAME_MAX) {
            error = "a name in the destination is too long: " + part.native();
            return true;
        }
    // Room for the numbers a taken name gets ("[123]").
    constexpr std::size_t kNumberRoom = 12;
    // With a NAME_MAX of 255 a name may take 243 bytes: 244 + 12 = 256 is refused. The sizes are
    // bytes, not characters.
    for (const std::string* name : {&s.m_strMainPageName, &s.m_strFolderPrefix})
        if (name->size() + kNumberRoom > NAME_MAX) {
            error = "name too long: " + *name;
            return true;
        }
    // The longest path the publication makes: a picture in the pages folder.
    const std::size_t longest = destFolder.size() + s.m_strFolderPrefix.size() + NAME_MAX + 2;
    // PATH_MAX counts the closing null, hence >= and not >. With 4096, 255 and the prefix
    // "sources" the sum is the destination's length plus 264, so 3831 bytes pass and 3832 do not.
    if (longest >= PATH_MAX) {
        error = "the destination path is too long: " + destFolder;
        return true;
    }
    return false;
}

// Prints a style per line as name, tab, path. Finding no styles prints nothing and still counts as
// success.
int ListStylesTo(const std::string& programFolder, std::ostream& out) {
    for (const CStyleFolder& style : ListStyles(programFolder))
        out << PrintableName(style.m_strName) << '\t' << PrintableName(style.m_strPath) << '\n';
    return kExitOk;
}

// Everything the options name is checked here, before anything is written.
std::optional<CAlbumateSettings> CheckInput(const CPublishOptions& options,
                                            const std::string& programFolder, std::string& error) {
    CAlbumateSettings s;
    s.m_strSourceFolder = AbsolutePath(options.m_strSource);
    // Error messages quote the path as the user typed it, while the settings carry the absolute
    // one.
    if (!IsFolder(s.m_strSourceFolder)) {
        error = "source folder not found: " + options.m_strSource;
        return std::nullopt;
    }
    std::optional<std::string> style = ResolveStyle(options.m_strStyle, programFolder, error);
    if (!style)
        return std::nullopt;
    s.m_strStyleFolder = *style;
    // A named image wins, else the style's own is looked up. With --no-background-image neither
    // branch runs and the settings keep their initial values. The parser has already refused both
    // options together.
    if (!options.m_strBkgndImage.empty()) {
        s.m_strBkgndImage = AbsolutePath(options.m_strBkgndImage);
        if (!IsFile(s.m_strBkgndImage)) {
            error = "background image not found: " + options.m_strBkgndImage;
            return std::nullopt;
        }
        s.m_bUseBkgndImage = TRUE;
    } else if (!options.m_bNoBkgndImage) {
        s.m_strBkgndImage = FindStyleBackground(s.m_strStyleFolder);
        // A style without a background is no error: the flag simply stays off.
        s.m_bUseBkgndImage = s.m_strBkgndImage.empty() ? FALSE : TRUE;
    }
    s.m_strDestFolder = AbsolutePath(options.m_strDest);
    // A missing destination is fine, since RunPublisher creates it; only something else in its
    // place is refused.
    if (PathExists(s.m_strDestFolder) && !IsFolder(s.m_strDestFolder)) {
        error = "destination is not a folder: " + options.m_strDest;
        return std::nullopt;
    }
    s.m_strTitle = options.m_strTitle;
    s.m_strName = options.m_strName;
    s.m_strCommentary = options.m_strCommentary;
    s.m_crBkgndColor = options.m_crBkgndColor;
    s.m_crTextColor = options.m_crTextColor;
    s.m_nThumbMaxWidth = options.m_nThumbWidth;
    s.m_nThumbMaxHeight = options.m_nThumbHeight;
    s.m_nImageMaxWidth = options.m_nMaxWidth;
    s.m_nImageMaxHeight = options.m_nMaxHeight;
    s.m_nJpegQuality = options.m_nJpegQuality;
    s.m_bUpdateLatest = options.m_bUpdate;
    s.m_eOrder = options.m_eOrder;
    s.m_bAlbums = options.m_bAlbums;
    s.m_strMainPageName = options.m_strMainPage;
    CleanMainPageName(s.m_strMainPageName);
    s.m_strFolderPrefix = options.m_strPrefix;
    CleanFolderPrefix(s.m_strFolderPrefix);
    if (s.m_strFolderPrefix.empty())
        s.m_strFolderPrefix = kDefaultFolderPrefix;
    // Has to come after the cleaning, which changes lengths, for instance by adding ".html" to the
    // main page's name.
    if (NameTooLong(s.m_strDestFolder, s, error))
        return std::nullopt;
    return s;
}

} // namespace

int RunPublisher(const CPublishOptions& options, const std::string& programFolder,
                 std::ostream& out, std::ostream& err, int barWidth, const CStopRequest& stop) {
    // Help and the style list are answered before CheckInput, because the parser lets them through
    // without a source or destination.
    if (options.m_bHelp) {
        out << PublishUsage();
        return kExitOk;
    }
    if (options.m_bListStyles)
        return ListStylesTo(programFolder, out);

    std::string error;
    std::optional<CAlbumateSettings> settings = CheckInput(options, programFolder, error);
    if (!settings) {
        Say(err, error);
        return kExitBadInput;
    }
    // Must be asked before the folders are created; afterwards nothing would be missing and a
    // failed run could not tell its own folders from the user's.
    const std::vector<std::string> madeFolders = MissingFolders(settings->m_strDestFolder);
    std::error_code ec;
    // The overload with ec reports failure without throwing. The test below looks at the result
    // itself, so a folder that already existed passes too.
    std::filesystem::create_directories(settings->m_strDestFolder, ec);
    if (!IsFolder(settings->m_strDestFolder)) {
        Say(err, "cannot create the destination folder " + options.m_strDest);
        return kExitBadInput;
    }

    CConsolePublisher publisher(*settings, err, barWidth);
    // Has to be set before the run starts; 0 stands for one thread per core.
    publisher.m_nConversionThreads = options.m_nThreads;
    const ERunResult result = publisher.RunWholePublication(stop);
    // madeFolders runs deepest first, so each folder is gone before its parent is tried.
    if (result != ERunResult::kComplete) {
        // The run took its own files away; the folders made for it go too while empty.
        for (const std::string& folder : madeFolders)
            RemoveFolder(folder);
        // Ends the progress line before the switch below prints, so that the message starts on a
        // line of its own.
        publisher.EndProgressLine();
    }
    // Only kComplete leaves this switch; the other results return their exit status here and skip
    // the warnings below.
    switch (result) {
    case ERunResult::kComplete:
        break;
    case ERunResult::kStopped:
        // An update works on a publication that was there before, so it is not taken away on a
        // stop and the user is told how to finish it.
        if (publisher.UpdatesEarlier())
            Say(err,
                "stopped; run --update again to finish updating " + settings->m_strMainPagePath);
        else
            Say(err, "stopped; the unfinished publication was removed");
        return kExitStopped;
    case ERunResult::kSourceUnreadable:
        Say(err, "cannot read the source folder " + settings->m_strSourceFolder);
        return kExitFailure;
    case ERunResult::kNoPagesFolder:
        Say(err, "cannot create the pages folder " + settings->m_strPagesFolder);
        return kExitFailure;
    case ERunResult::kNoMainPage:
        Say(err, "cannot create the main page " + settings->m_strMainPagePath);
        return kExitFailure;
    case ERunResult::kOutOfMemory:
        Say(err, "not enough memory; the unfinished publication was removed");
        return kExitFailure;
    }

    // From here to the failed files the messages are warnings that leave the exit status alone.
    // Sizes are divided by 1 << 20 to show whole megabytes.
    if (publisher.m_bCaptionsTooLarge)
        Say(err, JoinPath(settings->m_strDestFolder, g_strCommentsFileName) + ": larger than " +
                     std::to_string(kMaxCommentsFileBytes / (1 << 20)) +
                     " MB, not read as a captions file; published without captions");
    for (const std::string& path : publisher.m_arrOversizedStyleFiles)
        Say(err, path + ": larger than " +
                     std::to_string(StyleFileLimit(FileNamePart(path)) / (1 << 20)) +
                     " MB, left out of the publication");
    for (const std::string& path : publisher.m_arrLinkedFolders)
        Say(err, path + ": a link, not a folder of the publication; left as it is, and what it "
                        "held published anew beside it");
    for (const std::string& source : publisher.m_arrSkippedFiles)
        Say(err, SkippedFileWarning(source));
    for (const CReadFailure& failure : publisher.m_arrUnreadableFiles)
        Say(err, UnreadableFileWarning(failure));
    for (const CLeftOutFolder& folder : publisher.m_arrLeftOutFolders)
        Say(err, LeftOutFolderWarning(folder));
    for (const std::string& source : publisher.m_arrProfileWarnings)
        Say(err, ProfileWarning(source));
    for (const std::string& path : publisher.m_arrFailedFiles)
        Say(err, "could not write " + path);
    const std::string& mainPage = settings->m_strMainPagePath;
    // The path is printed when the page exists, even if other files failed; the exit status then
    // tells the two cases apart.
    if (IsFile(mainPage)) {
        out << PrintableName(mainPage) << '\n';
        return publisher.m_arrFailedFiles.empty() ? kExitOk : kExitFailure;
    }
    // A write that failed (a full disk, say) is the reason, named above; only a run whose
    // writes all succeeded can blame the style.
    if (!publisher.m_arrFailedFiles.empty())
        Say(err, "no main page was written");
    else if (publisher.m_nTemplatesUsed == 0)
        Say(err, "no main page was written: the style has no page templates: " +
                     settings->m_strStyleFolder);
    else
        Say(err, "no main page was written: the style has no main page template");
    return kExitFailure;
}

// Expects m_nError to hold an errno value, which strerror puts into words.
std::string UnreadableFileWarning(const CReadFailure& failure) {
    return "skipped " + std::string(FileNamePart(failure.m_strPath)) + ": could not be read (" +
           std::strerror(failure.m_nError) + ")";
}

std::string LeftOutFolderWarning(const CLeftOutFolder& folder) {
    // Without a default, a reason not handled here falls through to the general sentence at the
    // end.
    switch (folder.m_eReason) {
    case EFolderLeftOut::kUnreadable:
        return "cannot read the folder " + folder.m_strPath + " (" +
               std::strerror(folder.m_nError) + "); left out of the publication";
    case EFolderLeftOut::kTooDeep:
        // The help text states this depth as a plain 16, so the two must be changed together.
        return folder.m_strPath + ": its folders lie more than " + std::to_string(kMaxAlbumDepth) +
               " levels below the source; left out of the publication";
    case EFolderLeftOut::kTooMany:
        return folder.m_strPath + ": more than " + std::to_string(kMaxAlbumFolders) +
               " folders below the source; this one and those after it left out of the "
               "publication";
    case EFolderLeftOut::kChanged:
        return folder.m_strPath +
               ": no longer the folder that was listed; left out of the publication";
    }
    return folder.m_strPath + ": left out of the publication";
}

std::string SkippedFileWarning(const std::string& source) {
    return "skipped " + std::string(FileNamePart(source)) + ": not a picture this program reads";
}

std::string ProfileWarning(const std::string& source) {
    return std::string(FileNamePart(source)) +
           ": its colour profile could not be used; published with its colours as stored";
}
