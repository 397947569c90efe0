// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/update_manifest.h"

#include "platform/files/fs_files.h"

#include <charconv>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr std::string_view kHeader = "galvista-manifest 1";
// Far more than any publication's manifest; a larger file is not one of ours.
constexpr std::uint64_t kMaxManifestBytes = 256u << 20;

// Fields are separated by tabs and records by line feeds, so both are escaped in values.
void AppendEscaped(std::string& out, std::string_view value) {
    for (char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

bool Unescape(std::string_view field, std::string& value) {
    value.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            value += field[i];
            continue;
        }
        if (++i == field.size())
            return false;
        switch (field[i]) {
        case '\\':
            value += '\\';
            break;
        case 't':
            value += '\t';
            break;
        case 'n':
            value += '\n';
            break;
        case 'r':
            value += '\r';
            break;
        default:
            return false;
        }
    }
    return true;
}

class CLineWriter {
  public:
    explicit CLineWriter(std::string& out, std::string_view kind) : m_out(out) { m_out += kind; }
    ~CLineWriter() { m_out += '\n'; }
    CLineWriter(const CLineWriter&) = delete;
    CLineWriter& operator=(const CLineWriter&) = delete;
    CLineWriter& operator<<(std::string_view text) {
        m_out += '\t';
        AppendEscaped(m_out, text);
        return *this;
    }
    template <class T>
    requires std::is_integral_v<T> CLineWriter& operator<<(T number) {
        m_out += '\t';
        m_out += std::to_string(number);
        return *this;
    }

  private:
    std::string& m_out;
};

class CLineReader {
  public:
    explicit CLineReader(std::string_view line) {
        for (std::size_t start = 0;;) {
            const std::size_t tab = line.find('\t', start);
            m_arrFields.push_back(line.substr(start, tab - start));
            if (tab == std::string_view::npos)
                break;
            start = tab + 1;
        }
    }
    std::string_view Kind() const { return m_arrFields.front(); }
    std::size_t Count() const { return m_arrFields.size() - 1; }
    CLineReader& operator>>(std::string& value) {
        if (m_ok && (m_ok = m_nNext < m_arrFields.size()))
            m_ok = Unescape(m_arrFields[m_nNext++], value);
        return *this;
    }
    template <class T>
    requires std::is_integral_v<T> CLineReader& operator>>(T& number) {
        if (m_ok && (m_ok = m_nNext < m_arrFields.size())) {
            const std::string_view field = m_arrFields[m_nNext++];
            auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), number);
            m_ok = ec == std::errc() && end == field.data() + field.size();
        }
        return *this;
    }
    bool Ok() const { return m_ok && m_nNext == m_arrFields.size(); }

  private:
    std::vector<std::string_view> m_arrFields;
    std::size_t m_nNext = 1;
    bool m_ok = true;
};

// The fields of a picture record after its kind, in one order for writing and reading.
template <class FStream, class FRecord> void PictureFields(FStream& stream, FRecord& record) {
    auto& f = record.m_facts;
    stream >> record.m_stamp.m_nSize >> record.m_stamp.m_nModifiedNs >> record.m_strPictureKey >>
        record.m_strThumbnailKey >> f.m_nPhotoWidth >> f.m_nPhotoHeight >> f.m_nThumbWidth >>
        f.m_nThumbHeight >> f.m_strThumbDouble >> f.m_strScreenCopy >> f.m_nScreenWidth >>
        f.m_nScreenHeight >> f.m_strDateTaken >> f.m_strCamera >> f.m_strWebpScreen >>
        f.m_strWebpThumb >> f.m_strWebpDouble;
}

// Writing goes through the same field order as reading, with << in place of >>.
struct CWriteAdapter {
    CLineWriter& m_line;
    template <class T> CWriteAdapter& operator>>(const T& value) {
        m_line << value;
        return *this;
    }
};

} // namespace

bool ReadSourceStamp(const std::string& path, CSourceStamp& stamp) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp.m_nSize = static_cast<std::uint64_t>(st.st_size);
    stamp.m_nModifiedNs =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return true;
}

bool ReadUpdateManifest(const std::string& path, CUpdateManifest& manifest) {
    manifest = {};
    std::string text;
    if (ReadFileWithin(path, kMaxManifestBytes, text) != EReadResult::kRead)
        return false;
    std::string_view rest = text;
    CUpdateManifest read;
    bool first = true;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos)
            return false; // cut short: a manifest always ends with a line feed
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (first) {
            if (line != kHeader)
                return false;
            first = false;
            continue;
        }
        CLineReader reader(line);
        if (reader.Kind() == "main") {
            reader >> read.m_strMainPage;
        } else if (reader.Kind() == "style") {
            reader >> read.m_strStyleKey;
        } else if (reader.Kind() == "file") {
            std::string name;
            reader >> name;
            read.m_setFiles.insert(name);
        } else if (reader.Kind() == "album") {
            std::string source, folder;
            reader >> source >> folder;
            read.m_mapAlbums[source] = folder;
        } else if (reader.Kind() == "picture") {
            std::string source;
            CManifestPicture picture;
            reader >> source;
            PictureFields(reader, picture);
            picture.m_facts.m_bKnown = true;
            read.m_mapPictures[source] = std::move(picture);
        } else {
            return false;
        }
        if (!reader.Ok())
            return false;
    }
    if (first)
        return false;
    manifest = std::move(read);
    return true;
}

bool WriteUpdateManifest(const std::string& path, const CUpdateManifest& manifest) {
    std::string text(kHeader);
    text += '\n';
    CLineWriter(text, "main") << manifest.m_strMainPage;
    CLineWriter(text, "style") << manifest.m_strStyleKey;
    for (const auto& [source, picture] : manifest.m_mapPictures) {
        CLineWriter line(text, "picture");
        line << source;
        CWriteAdapter adapter{line};
        PictureFields(adapter, picture);
    }
    for (const std::string& name : manifest.m_setFiles)
        CLineWriter(text, "file") << name;
    for (const auto& [source, folder] : manifest.m_mapAlbums)
        CLineWriter(text, "album") << source << folder;
    return WriteWholeFile(path, {text});
}
