// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/common_placeholders.h"

#include "engine/album_placeholders.h"
#include "engine/html_escape.h"
#include "engine/program_info.h"
#include "engine/template_ops.h"
#include "engine/url_encode.h"
#include "platform/files/fs_paths.h"

#include <cstdio>

namespace {

// COLORREF keeps red in its lowest byte, so the channels are taken out one by one: 0x000080FF (red
// 255, green 128, blue 0) with the name "text" gives text="#ff8000".
std::string ColorAttribute(const char* name, COLORREF color) {
    char text[64];
    std::snprintf(text, sizeof text, "%s=\"#%02x%02x%02x\"", name, GetRValue(color),
                  GetGValue(color), GetBValue(color));
    return text;
}

// Empty when the setting is off or the image is no file, which takes the placeholder out of the
// page.
std::string BackgroundAttribute(const CLayoutContext& context, bool inDestFolder) {
    const CAlbumateSettings& settings = context.m_settings;
    const std::string& image = settings.m_strBkgndImage;
    if (!settings.m_bUseBkgndImage || !IsFile(image))
        return {};
    std::string name(FileNamePart(image));
    // Every page that names the background gets it copied.
    context.m_writer.CopyBackground(image, JoinPath(settings.m_strPagesFolder, name));
    // The copy lies in the pages folder: a page outside it needs the folder in the link, a page
    // beside it only the name.
    if (inDestFolder)
        return "background=\"" + EncodeUrlName(settings.m_strFolderPrefix) + "/" +
               EncodeUrlName(name) + "\"";
    return "background=\"" + EncodeUrlName(name) + "\"";
}

} // namespace

// Each step searches the text as the earlier ones left it, inserted settings included, so the
// order of the calls affects the result.
void ReplaceCommonTags(const CLayoutContext& context, CPageBuffer& text, bool inDestFolder) {
    const CAlbumateSettings& settings = context.m_settings;
    ReplaceFirst(text, "GALVISTAHTMLCONTENT",
                 "GalvistaHTML ver" + ProgramVersionText() + " [" + g_strMakerHomePage + "]");
    ReplaceFirst(text, "<COMMENTARY>", settings.m_strCommentary);
    // The title is plain text: it stands in <title> and attributes, never as markup.
    ReplaceFirst(text, "TITLEOFPAGE", EscapeHtml(settings.m_strTitle));
    ReplaceFirst(text, "<NAME>", settings.m_strName);
    ReplaceFirst(text, "BKGNDCOLOR", ColorAttribute("bgcolor", settings.m_crBkgndColor));
    // The argument is evaluated before ReplaceFirst can search, so without this test a page that
    // lacks the placeholder would have the image copied too.
    if (FindTag(text, "BKGNDIMAGE", 0) >= 0)
        ReplaceFirst(text, "BKGNDIMAGE", BackgroundAttribute(context, inDestFolder));
    ReplaceFirst(text, "TEXTCOLOR", ColorAttribute("text", settings.m_crTextColor));
    // Every occurrence; an inserted prefix is not searched again.
    const std::string_view placeholder = "PREFIXFOLDER";
    const std::string prefix = EncodeUrlName(settings.m_strFolderPrefix);
    // With a prefix of 5 characters put in at 40, the search goes on at 45; starting again at 40
    // would never end if the prefix itself held the placeholder.
    for (std::ptrdiff_t at = FindTag(text, placeholder, 0); at >= 0;
         at = FindTag(text, placeholder, at + static_cast<std::ptrdiff_t>(prefix.size())))
        ReplaceRange(text, at, at + static_cast<std::ptrdiff_t>(placeholder.size()), prefix);
    // Last: what the album words bring holds no placeholder for another step.
    ReplaceAlbumTags(context.m_pAlbumPlace, settings, text, inDestFolder);
}
