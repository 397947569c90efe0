// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/picture_placeholders.h"

#include "engine/camera_data.h"
#include "engine/html_escape.h"
#include "engine/layout_common.h"
#include "engine/picture_label.h"
#include "engine/style_placeholders.h"
#include "engine/template_ops.h"
#include "engine/url_encode.h"

namespace {

// An unknown size gives empty text rather than a misleading 0.
std::string SizeText(bool known, int size) {
    return known ? std::to_string(size) : std::string();
}

// A cell without a picture shows the one-pixel empty picture.
constexpr char kEmptyPictureSize[] = "1";

} // namespace

// Returns the key of the picture when the page held PICTURE or IMFILESIZE, and an empty string
// when it held neither or there are no pictures. The other picture placeholders are filled in
// either case.
std::string FillPicture(const CLayoutContext& context, CPageBuffer& page, int j) {
    // With an empty list j is not used at all; otherwise it is handed to Entry without a range
    // check here.
    const IMAGEENTRY* entry = context.ImageCount() > 0 ? &context.Entry(j) : nullptr;
    FillPicturePlaceholders(context, page, entry);
    bool picture = FindTag(page, "PICTURE", 0) >= 0;
    bool size = FindTag(page, "IMFILESIZE", 0) >= 0;
    if (!picture && !size)
        return {};
    // The name stays unencoded here because the file size is looked up by it; only the link gets
    // the URL-encoded form.
    std::string name =
        entry ? EntryPictureName(*entry, context.m_settings.m_nJpegQuality) : std::string();
    if (picture)
        ReplaceFirst(page, "PICTURE", entry ? EncodeUrlName(name) : g_strEmptyPicture);
    if (size)
        ReplaceFirst(page, "IMFILESIZE", entry ? context.FileSizeText(name) : std::string());
    return entry ? entry->m_strKey : std::string();
}

// The thumbnail counterpart of FillPicture. It shares the general placeholders but returns no key.
void FillThumbnail(const CLayoutContext& context, CPageBuffer& page, int j) {
    const IMAGEENTRY* entry = context.ImageCount() > 0 ? &context.Entry(j) : nullptr;
    FillPicturePlaceholders(context, page, entry);
    bool thumbnail = FindTag(page, "THUMBNAIL", 0) >= 0;
    bool tooltip = FindTag(page, "TOOLTIP", 0) >= 0;
    if (!thumbnail && !tooltip)
        return;
    if (thumbnail)
        ReplaceFirst(page, "THUMBNAIL",
                     entry ? EncodeUrlName(EntryThumbnailName(*entry)) : g_strEmptyPicture);
    if (tooltip)
        ReplaceFirst(page, "TOOLTIP", entry ? context.TooltipText(entry->m_strKey) : std::string());
}

void FillPicturePlaceholders(const CLayoutContext& context, CPageBuffer& page,
                             const IMAGEENTRY* entry) {
    // Stands in for the facts when there is no entry, so the code below can read facts without a
    // null check: its texts are empty and its sizes 0.
    const CPictureFacts none;
    const CPictureFacts& facts = entry ? entry->m_facts : none;
    const bool known = facts.m_bKnown;
    const bool screen = !facts.m_strScreenCopy.empty();
    // Each value is made only for a placeholder the page holds; none can hold a placeholder.
    const auto fill = [&](std::string_view placeholder, const auto& value) {
        // The value is passed as a callable and run only after the placeholder is found, which
        // spares pages without it the name building and lookups.
        if (FindTag(page, placeholder, 0) >= 0)
            ReplaceFirst(page, placeholder, value());
    };
    // Three outcomes: "1" without an entry, empty text for an entry whose facts are unknown, and
    // otherwise the number, such as "640".
    const auto size = [&](int value) {
        return entry ? SizeText(known, value) : std::string(kEmptyPictureSize);
    };
    fill("PHOTOWIDTH", [&] { return size(facts.m_nPhotoWidth); });
    fill("PHOTOHEIGHT", [&] { return size(facts.m_nPhotoHeight); });
    fill("THUMBWIDTH", [&] { return size(facts.m_nThumbWidth); });
    fill("THUMBHEIGHT", [&] { return size(facts.m_nThumbHeight); });
    // A file placeholder names its file; where that was not written, the file that serves instead.
    const auto file = [&](const std::string& written, const auto& instead) {
        // This check must come first: the fallbacks below dereference entry and would fail on a
        // null one. The empty picture's name is returned without encoding.
        if (!entry)
            return std::string(g_strEmptyPicture);
        return EncodeUrlName(written.empty() ? instead() : written);
    };
    const auto thumbnail = [&] { return EntryThumbnailName(*entry); };
    // Returns a plain name, like the other fallbacks, because file encodes the result once;
    // encoding here as well would do it twice.
    const auto thumbDouble = [&] {
        return facts.m_strThumbDouble.empty() ? EntryThumbnailName(*entry) : facts.m_strThumbDouble;
    };
    // Without a screen copy the full-size picture serves. SCREENWIDTH and SCREENHEIGHT switch on
    // the same flag, so the size on the page matches the file named.
    const auto screenCopy = [&] {
        return screen ? facts.m_strScreenCopy
                      : EntryPictureName(*entry, context.m_settings.m_nJpegQuality);
    };
    // With a photo 2000 wide and a screen copy 1200 wide this gives 1200; without the screen copy,
    // 2000.
    const auto screenWidth = [&] { return screen ? facts.m_nScreenWidth : facts.m_nPhotoWidth; };
    fill(g_strThumbDoublePlaceholder, [&] { return file(facts.m_strThumbDouble, thumbnail); });
    fill(g_strScreenCopyPlaceholder, [&] { return file(facts.m_strScreenCopy, screenCopy); });
    fill("SCREENWIDTH", [&] { return size(screenWidth()); });
    fill("SCREENHEIGHT",
         [&] { return size(screen ? facts.m_nScreenHeight : facts.m_nPhotoHeight); });
    // A WebP file that was not written is stood in for by what its JPEG placeholder names.
    fill(g_strWebpScreenPlaceholder, [&] { return file(facts.m_strWebpScreen, screenCopy); });
    // Follows the WebP file rather than the screen copy. If only the WebP screen file was written,
    // 1200 wide from a 2000 wide photo, this gives 1200 while SCREENWIDTH gives 2000.
    fill(g_strWebpWidthPlaceholder, [&] {
        return size(facts.m_strWebpScreen.empty() ? screenWidth() : facts.m_nScreenWidth);
    });
    fill(g_strWebpThumbPlaceholder, [&] { return file(facts.m_strWebpThumb, thumbnail); });
    // Like THUMBDOUBLE, a double too small to be drawn falls back to the thumbnail, in WebP.
    fill(g_strWebpDoublePlaceholder, [&] {
        // The fallbacks run in order: WebP double, WebP thumbnail, thumbnail double, plain
        // thumbnail. The WebP thumbnail therefore wins even when a larger non-WebP double exists.
        return file(facts.m_strWebpDouble, [&] {
            return facts.m_strWebpThumb.empty() ? thumbDouble() : facts.m_strWebpThumb;
        });
    });
    // The date and camera are plain text read from the file, so they are prepared for HTML here
    // instead of going in as they stand.
    fill(g_strDateTakenPlaceholder, [&] { return EscapeHtml(facts.m_strDateTaken); });
    fill(g_strCameraModelPlaceholder, [&] { return CameraTextForPage(facts.m_strCamera); });
    fill(g_strAltTextPlaceholder, [&] {
        if (!entry)
            return std::string();
        // The maps are searched with find because an entry may have no tooltip or caption. A
        // missing one is passed as empty text, and PictureLabel moves on to the next source: with
        // neither, "sea.jpg" is labelled "sea".
        const auto tooltip = context.m_mapTooltips.find(entry->m_strKey);
        const auto caption = context.m_mapDescriptions.find(entry->m_strKey);
        return PictureLabel(
            tooltip == context.m_mapTooltips.end() ? std::string_view() : tooltip->second,
            caption == context.m_mapDescriptions.end() ? std::string_view() : caption->second,
            ImageFileName(entry->m_strPath));
    });
}
