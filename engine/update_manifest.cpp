// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/update_manifest.h"

#include "platform/files/file_descriptor.h"
#include "platform/files/fs_atomic_file.h"
#include "platform/files/fs_files.h"

#include <cerrno>
#include <charconv>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kHeader = "galvista-manifest 1";
constexpr std::size_t kChunkBytes = 1 << 16;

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

// Takes the lines of a manifest one by one, keeping the records the filter keeps. Every line
// is checked whole, kept or not, so that a damaged manifest is never half read.
class CManifestParser {
  public:
    CManifestParser(CUpdateManifest& manifest, const CManifestFilter& filter)
        : m_manifest(manifest), m_filter(filter) {}

    bool Take(std::string_view line) {
        if (!m_bStarted)
            return m_bStarted = line == kHeader;
        CLineReader reader(line);
        if (reader.Kind() == "main") {
            reader >> m_manifest.m_strMainPage;
        } else if (reader.Kind() == "style") {
            reader >> m_manifest.m_strStyleKey;
        } else if (reader.Kind() == "file") {
            std::string name;
            reader >> name;
            if (reader.Ok() && Keeps(m_filter.m_fnKeepName, name))
                m_manifest.m_setFiles.insert(std::move(name));
        } else if (reader.Kind() == "album") {
            std::string source, folder;
            reader >> source >> folder;
            if (reader.Ok() && Keeps(m_filter.m_fnKeepName, folder))
                m_manifest.m_mapAlbums[source] = folder;
        } else if (reader.Kind() == "picture") {
            std::string source;
            CManifestPicture picture;
            reader >> source;
            PictureFields(reader, picture);
            picture.m_facts.m_bKnown = true;
            if (reader.Ok() && Keeps(m_filter.m_fnKeepPicture, source))
                m_manifest.m_mapPictures[source] = std::move(picture);
        } else {
            return false;
        }
        return reader.Ok();
    }
    bool Started() const { return m_bStarted; }

  private:
    static bool Keeps(const std::function<bool(const std::string&)>& keep,
                      const std::string& value) {
        return !keep || keep(value);
    }

    CUpdateManifest& m_manifest;
    const CManifestFilter& m_filter;
    bool m_bStarted = false;
};

// Writes a manifest's lines to a temporary beside it as they come; committed only when all
// were written and the whole stays within what a reader takes.
class CManifestSink {
  public:
    explicit CManifestSink(const std::string& path) : m_file(CAtomicFile::Create(path)) {}

    // One record line, its line feed included.
    void Put(const std::string& line) {
        m_nTotal += line.size();
        if (!m_file || line.size() - 1 > kMaxManifestLineBytes || m_nTotal > kMaxManifestBytes) {
            m_file.reset();
            return;
        }
        m_buffer += line;
        if (m_buffer.size() >= kChunkBytes)
            Flush();
    }
    bool Commit() {
        Flush();
        return m_file && m_file->Commit(true);
    }

  private:
    void Flush() {
        for (std::string_view rest = m_buffer; m_file && !rest.empty();) {
            const ssize_t n = ::write(m_file->Fd(), rest.data(), rest.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                m_file.reset();
            else
                rest.remove_prefix(static_cast<std::size_t>(n));
        }
        m_buffer.clear();
    }

    std::unique_ptr<CAtomicFile> m_file; // dropped, and its temporary removed, on a failure
    std::string m_buffer;
    std::uint64_t m_nTotal = 0;
};

enum class ELineTaken { kNext, kEnough, kDamaged };

// Gives take() the file's lines, without their line feeds, one by one as they are read, so
// that no more than one line is held. True when every line was taken (the last one ended by
// its line feed), or take() had enough; false for a file that is missing, larger than any
// manifest, has a line longer than any, or whose line take() found damaged.
template <class FTake> bool ForEachLine(const std::string& path, FTake&& take) {
    CFileDescriptor fd(OpenRegularFile(path));
    struct stat st {};
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 ||
        static_cast<std::uint64_t>(st.st_size) > kMaxManifestBytes)
        return false;
    std::string line;
    std::uint64_t total = 0;
    std::vector<char> buffer(kChunkBytes);
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        total += static_cast<std::uint64_t>(n);
        if (total > kMaxManifestBytes)
            return false; // it grew while read
        for (std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));;) {
            const std::size_t end = chunk.find('\n');
            const std::string_view part = chunk.substr(0, end);
            if (line.size() + part.size() > kMaxManifestLineBytes)
                return false;
            line += part;
            if (end == std::string_view::npos)
                break;
            switch (take(std::string_view(line))) {
            case ELineTaken::kNext:
                break;
            case ELineTaken::kEnough:
                return true;
            case ELineTaken::kDamaged:
                return false;
            }
            line.clear();
            chunk.remove_prefix(end + 1);
        }
    }
    // A manifest always ends with a line feed: anything after the last one was cut short.
    return line.empty();
}

} // namespace

bool ReadUpdateManifest(const std::string& path, CUpdateManifest& manifest,
                        const CManifestFilter& filter) {
    manifest = {};
    CUpdateManifest read;
    CManifestParser parser(read, filter);
    if (!ForEachLine(path,
                     [&](std::string_view line) {
                         return parser.Take(line) ? ELineTaken::kNext : ELineTaken::kDamaged;
                     }) ||
        !parser.Started())
        return false;
    manifest = std::move(read);
    return true;
}

bool ReadManifestMainPage(const std::string& path, std::string& mainPage) {
    mainPage.clear();
    bool header = true, found = false;
    ForEachLine(path, [&](std::string_view line) {
        if (std::exchange(header, false))
            return line == kHeader ? ELineTaken::kNext : ELineTaken::kDamaged;
        // Written right after the header.
        CLineReader reader(line);
        if (reader.Kind() == "main")
            reader >> mainPage;
        found = reader.Kind() == "main" && reader.Ok();
        return found ? ELineTaken::kEnough : ELineTaken::kDamaged;
    });
    if (!found)
        mainPage.clear();
    return found;
}

bool WriteUpdateManifest(const std::string& path, const CUpdateManifest& manifest) {
    CManifestSink sink(path);
    std::string line;
    const auto put = [&](std::string_view kind, auto&& fill) {
        line.clear();
        {
            CLineWriter writer(line, kind);
            fill(writer);
        }
        sink.Put(line);
    };
    sink.Put(std::string(kHeader) + "\n");
    put("main", [&](CLineWriter& w) { w << manifest.m_strMainPage; });
    put("style", [&](CLineWriter& w) { w << manifest.m_strStyleKey; });
    for (const auto& [source, picture] : manifest.m_mapPictures)
        put("picture", [&](CLineWriter& w) {
            w << source;
            CWriteAdapter adapter{w};
            PictureFields(adapter, picture);
        });
    for (const std::string& name : manifest.m_setFiles)
        put("file", [&](CLineWriter& w) { w << name; });
    for (const auto& [source, folder] : manifest.m_mapAlbums)
        put("album", [&](CLineWriter& w) { w << source << folder; });
    return sink.Commit();
}
