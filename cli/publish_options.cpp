// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/publish_options.h"

#include "engine/url_encode.h"

#include <charconv>
#include <climits>
#include <functional>
#include <map>

namespace {

// Turns the command line into a filled CPublishOptions, or into one error line, without looking at
// the file system. Two tables drive the loop over the arguments: one maps an option to a setter
// that parses its value straight into the caller's struct, the other maps a flag to the bool it
// switches on. The small parsers here write their result once the whole text has proved valid, so
// a bad value leaves the earlier one in place. Rules that join several options are checked after
// the loop, so the order on the command line does not matter to them.
bool ParseNumber(std::string_view text, int& value, int lo, int hi) {
    // std::from_chars accepts a leading minus, so "-0" would parse as 0 and pass a range that
    // starts at 0. Asking for a digit first refuses it.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return false;
    // A long long still holds a number just above INT_MAX, so the range test can refuse it. One
    // too large even for that comes back as an error in ec.
    long long parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Parsing "12px" stops at the p, short of the end of the text, so trailing characters are
    // refused here.
    if (ec != std::errc() || end != text.data() + text.size() || parsed < lo || parsed > hi)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

} // namespace

bool ParseColor(const std::string& text, COLORREF& color) {
    if (text.size() != 7 || text[0] != '#')
        return false;
    int channel[3];
    for (int k = 0; k < 3; ++k) {
        // The digit pairs sit at 1-2, 3-4 and 5-6, after the #. "#FF8000" gives 15*16+15 = 255,
        // then 8*16+0 = 128, then 0.
        int high = HexDigitValue(text[1 + 2 * k]), low = HexDigitValue(text[2 + 2 * k]);
        if (high < 0 || low < 0)
            return false;
        channel[k] = high * 16 + low;
    }
    color = RGB(channel[0], channel[1], channel[2]);
    return true;
}

bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first x: "100x80" has it at 3 and gives "100" and "80". "100x80x2" fails
    // because "80x2" is not a whole number, and "0x10" means 0 by 10, not a hexadecimal number.
    std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    int w = 0, h = 0;
    if (!ParseNumber(std::string_view(text).substr(0, x), w, 0, INT_MAX) ||
        !ParseNumber(std::string_view(text).substr(x + 1), h, 0, INT_MAX))
        return false;
    // Both halves have parsed by now, so the caller never gets a new width with an old height.
    width = w;
    height = h;
    return true;
}

bool ParsePublishOptions(const std::vector<std::string>& args, CPublishOptions& options,
                         std::string& error) {
    using CSetter = std::function<bool(const std::string&)>;
    // Builds a setter that stores its text unchecked, empty text included. The setter keeps a
    // reference to the field, so the table must not outlive options.
    auto text = [](std::string& member) {
        return CSetter([&member](const std::string& value) {
            member = value;
            return true;
        });
    };
    // These remember that an option was given, which its field cannot show: a quality of 75 may be
    // typed or the default.
    bool quality = false, gif = false, image = false;
    const std::map<std::string, CSetter> valued = {
        {"--source", text(options.m_strSource)},
        {"--dest", text(options.m_strDest)},
        {"--style", text(options.m_strStyle)},
        {"--title", text(options.m_strTitle)},
        {"--name", text(options.m_strName)},
        {"--commentary", text(options.m_strCommentary)},
        {"--main-page", text(options.m_strMainPage)},
        {"--prefix", text(options.m_strPrefix)},
        {"--background-color",
         [&](const std::string& v) { return ParseColor(v, options.m_crBkgndColor); }},
        {"--text-color",
         [&](const std::string& v) { return ParseColor(v, options.m_crTextColor); }},
        {"--background-image",
         [&](const std::string& v) {
             image = true;
             options.m_strBkgndImage = v;
             // An empty path in options stands for the style's own background, so an empty value
             // is refused rather than quietly taken as the default.
             return !v.empty();
         }},
        {"--thumb",
         [&](const std::string& v) {
             return ParseSize(v, options.m_nThumbWidth, options.m_nThumbHeight);
         }},
        {"--max",
         [&](const std::string& v) {
             return ParseSize(v, options.m_nMaxWidth, options.m_nMaxHeight);
         }},
        {"--quality",
         [&](const std::string& v) {
             quality = true;
             // The range starts at 1 because 0 in this field means GIF, which is chosen with
             // --gif.
             return ParseNumber(v, options.m_nJpegQuality, 1, 100);
         }},
        {"--threads",
         [&](const std::string& v) { return ParseNumber(v, options.m_nThreads, 1, 256); }},
        {"--order", [&](const std::string& v) { return ParsePictureOrder(v, options.m_eOrder); }},
    };
    const std::map<std::string, bool*> flags = {
        {"--gif", &gif},
        {"--no-background-image", &options.m_bNoBkgndImage},
        {"--update", &options.m_bUpdate},
        {"--albums", &options.m_bAlbums},
        {"--list-styles", &options.m_bListStyles},
        {"--help", &options.m_bHelp},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string option = args[i];
        std::string value;
        bool inlineValue = false;
        // Only the first = splits, so "--title=a=b" gives the option "--title" and the value
        // "a=b".
        if (std::size_t eq = option.find('=');
            option.starts_with("--") && eq != std::string::npos) {
            value = option.substr(eq + 1);
            option.erase(eq);
            inlineValue = true;
        }
        // A flag takes no value: "--gif=1" skips this branch, is not in the other table either,
        // and ends as an unknown option.
        if (auto flag = flags.find(option); flag != flags.end() && !inlineValue) {
            *flag->second = true;
            continue;
        }
        auto setter = valued.find(option);
        if (setter == valued.end()) {
            // Quotes args[i] because option has already lost its "=value" part.
            error = "unknown option: " + args[i];
            return false;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = "missing value for " + option;
                return false;
            }
            // The next argument is taken as the value whatever it looks like, even with leading
            // dashes. Moving i on keeps the loop from reading it again as an option.
            value = args[++i];
        }
        // The setter writes into options at once, so a repeated option ends with its last value,
        // and a later error leaves the earlier fields already changed.
        if (!setter->second(value)) {
            error = "bad value for " + option + ": \"" + value + "\"";
            if (option == "--order")
                error += " (name or date)";
            return false;
        }
    }
    if (gif && quality) {
        error = "--quality and --gif exclude each other";
        return false;
    }
    if (image && options.m_bNoBkgndImage) {
        error = "--background-image and --no-background-image exclude each other";
        return false;
    }
    // Must follow the check above and the loop, since 0 replaces the default quality and is what
    // selects GIF from here on.
    if (gif)
        options.m_nJpegQuality = 0;
    // Help and the style list need no folders. Their other arguments still have to parse, as the
    // loop has already run.
    if (!options.m_bHelp && !options.m_bListStyles &&
        (options.m_strSource.empty() || options.m_strDest.empty())) {
        error = "--source and --dest are required (see --help)";
        return false;
    }
    return true;
}

const char* PublishUsage() {
    // The text starts right after the bracket so that no blank line comes first. Defaults and
    // limits are typed in by hand, such as 100x100 or the depth of 16, and must be changed
    // together with the constants and ranges they describe.
    return R"(Usage: galvista-publish --source DIR --dest DIR [options]
       galvista-publish --list-styles

Publishes the pictures of a folder as a linked HTML gallery. Every run writes a new
pages folder and a new main page into the destination; earlier publications stay
(with --update, the latest one is brought up to date instead).
Captions and tooltips come from "_comments.txt" in the destination, when it exists.

  --source DIR               folder holding the pictures (its sub-folders only with
                             --albums)
  --dest DIR                 destination folder; created when it does not exist
  --style NAME|PATH          style by its shown name (see --list-styles) or a style
                             folder's path; default: the first style
  --title T                  page title (default "Gallery")
  --name N                   small text on every page (default "Image gallery")
  --commentary C             large text on the first page
  --background-color #RRGGBB page background colour (default #ffffff)
  --text-color #RRGGBB       text colour (default #000000)
  --background-image FILE    background picture for the pages
  --no-background-image      no background picture (default: the style's own, if any)
  --thumb WxH                largest thumbnail size in pixels (default 100x100)
  --max WxH                  largest full-size picture; 0 for no limit (default 0x0)
  --quality 1-100            full-size pictures as JPEG with this quality (default 75)
  --gif                      full-size pictures as GIF files instead
  --main-page NAME           file name of the main page (default "default.htm"); all
                             pages take its extension
  --prefix NAME              name of the pages folder (default "sources")
  --threads N                pictures converted at once (default: one per core)
  --order name|date          order of the pictures: by file name (the default), or
                             by the date taken (EXIF DateTimeOriginal, with its
                             offset from UTC where the file gives one; else the
                             file's modification time), equal dates by name
  --update                   update the latest publication in the destination (the
                             highest-numbered pages folder of these names and the
                             main page that links into it) in place, one update at
                             a time (a second one waits): only new and changed
                             pictures are converted, the pages are rewritten,
                             removed pictures' files deleted; without one, publish
                             as a first run does
  --albums                   every sub-folder holding pictures, at any depth up to 16,
                             becomes an album: a gallery of its own in the pages
                             folder, shown on the page above it with a cover, its
                             title (the folder's name, or its caption in
                             "_comments.txt") and its number of pictures; hidden
                             folders and links to folders are skipped
  --list-styles              print the styles found beside the program, then stop
  --help                     print this text, then stop
  --version                  print the program's version, then stop (alone)

Names are lower-cased and cleaned as the wizard does: \ / : * ? " < > | are removed
(and blanks from the prefix), and ".html" is added to a main page name without ".htm".

Progress goes to standard error; the main page's path is printed on standard output.
Exit status: 0 done, 1 some file could not be written, 2 bad command line or input
(nothing is written then), 130 or 143 stopped by SIGINT or SIGTERM (what the run had
written is removed again; earlier publications stay as they were; a stopped --update
leaves its publication linked up, and the next --update finishes it).
)";
}
