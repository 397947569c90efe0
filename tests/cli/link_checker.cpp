// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/cli/link_checker.h"

#include "tests/support/small_files.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool IsExternal(const std::string& link) {
    if (link.starts_with("#") || link.starts_with("//"))
        return true;
    // A scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
    std::size_t i = 0;
    while (i < link.size() && (std::isalnum(static_cast<unsigned char>(link[i])) ||
                               link[i] == '+' || link[i] == '-' || link[i] == '.'))
        ++i;
    return i > 0 && i < link.size() && link[i] == ':' &&
           std::isalpha(static_cast<unsigned char>(link[0]));
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The quoted value after `at`, which points just past a name: optional blanks, "=", optional
// blanks, then a value in double or single quotes.
bool QuotedValueAfter(const std::string& text, std::size_t at, std::string& value) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at >= text.size() || text[at] != '=')
        return false;
    ++at;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at >= text.size() || (text[at] != '"' && text[at] != '\''))
        return false;
    std::size_t close = text.find(text[at], at + 1);
    if (close == std::string::npos)
        return false;
    value = text.substr(at + 1, close - at - 1);
    return true;
}

std::vector<std::string> LinksOf(const std::string& text, bool styleSheet) {
    std::vector<std::string> links;
    const std::string lower = Lower(text);
    if (styleSheet) {
        for (std::size_t at = lower.find("url("); at != std::string::npos;
             at = lower.find("url(", at + 4)) {
            std::size_t close = text.find(')', at);
            if (close == std::string::npos)
                break;
            std::string link = text.substr(at + 4, close - at - 4);
            std::erase_if(link, [](char c) { return c == '"' || c == '\'' || c == ' '; });
            links.push_back(link);
        }
        return links;
    }
    for (const std::string name : {"href", "src", "background"}) {
        for (std::size_t at = lower.find(name); at != std::string::npos;
             at = lower.find(name, at + 1)) {
            bool wordStart = at == 0 || !std::isalnum(static_cast<unsigned char>(lower[at - 1]));
            std::string value;
            if (wordStart && QuotedValueAfter(text, at + name.size(), value))
                links.push_back(value);
        }
    }
    return links;
}

} // namespace

std::string DecodeUrl(const std::string& url) {
    std::string text;
    for (std::size_t i = 0; i < url.size(); ++i) {
        if (url[i] == '%' && i + 2 < url.size() && std::isxdigit(url[i + 1]) &&
            std::isxdigit(url[i + 2])) {
            text += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            text += url[i];
        }
    }
    return text;
}

CLinkReport CheckLinks(const std::string& folder, const std::set<std::string>& imageNames) {
    CLinkReport report;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        bool page = name.find(".htm") != std::string::npos;
        bool styleSheet = name.ends_with(".css");
        if (!entry.is_regular_file() || !(page || styleSheet))
            continue;
        if (page)
            report.m_arrPages.push_back(entry.path().string());
        for (const std::string& link : LinksOf(ReadText(entry.path().string()), styleSheet)) {
            if (IsExternal(link))
                continue;
            std::string file = DecodeUrl(link.substr(0, link.find_first_of("?#")));
            if (imageNames.contains(fs::path(file).filename().string()))
                report.m_setImageLinks.insert(link);
            if (file.empty() || !fs::exists(entry.path().parent_path() / file))
                report.m_arrBroken.push_back(entry.path().string() + ": \"" + link + "\"");
        }
    }
    return report;
}

CPublicationReport FollowPublication(const std::string& mainPage) {
    CPublicationReport report;
    const fs::path root = fs::path(mainPage).parent_path();
    std::vector<fs::path> pending = {fs::path(mainPage).lexically_normal()};
    report.m_setFiles.insert(pending.front().string());
    while (!pending.empty()) {
        const fs::path page = pending.back();
        pending.pop_back();
        const std::string name = page.filename().string();
        const bool styleSheet = name.ends_with(".css");
        if (name.find(".htm") == std::string::npos && !styleSheet)
            continue;
        for (const std::string& link : LinksOf(ReadText(page.string()), styleSheet)) {
            if (IsExternal(link))
                continue;
            const std::string file = DecodeUrl(link.substr(0, link.find_first_of("?#")));
            const fs::path target = (page.parent_path() / file).lexically_normal();
            if (file.empty() || !fs::is_regular_file(target)) {
                report.m_arrBroken.push_back(page.string() + ": \"" + link + "\"");
                continue;
            }
            const fs::path relative = target.lexically_relative(root);
            if (relative.begin() != relative.end() && std::next(relative.begin()) != relative.end())
                report.m_setFolders.insert(relative.begin()->string());
            if (report.m_setFiles.insert(target.string()).second)
                pending.push_back(target);
        }
    }
    return report;
}
