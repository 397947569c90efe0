// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/scratch_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

// Creates a uniquely named folder, gives access to files in it by relative name, and deletes the
// whole tree when the object goes. The constructor either sets m_strPath or throws, and the other
// methods build on that path. Path() only joins text, so Write() needs the file's parent folder to
// be there: for "a/b.txt", MakeFolder("a") comes first.
CScratchFolder::CScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "galvista-test-XXXXXX").string();
    // mkdtemp overwrites the six X in place, so it gets the string's own writable buffer.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder");
    m_strPath = pattern;
}

CScratchFolder::~CScratchFolder() {
    // Tests take permissions away to provoke failures; give them back so everything goes.
    std::error_code error;
    // The root comes first, since the walk below could not list it without its permissions. The
    // error_code overloads keep the destructor from throwing.
    fs::permissions(m_strPath, fs::perms::owner_all, fs::perm_options::add, error);
    // A folder gets its permissions back when it is visited, before the increment steps into it.
    // Links are left out because permissions() follows them and would change a target outside.
    for (auto it = fs::recursive_directory_iterator(m_strPath, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if (it->is_directory(error) && !it->is_symlink(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(m_strPath, error);
}

std::string CScratchFolder::Write(const std::string& relative,
                                  const std::vector<std::uint8_t>& bytes) const {
    const std::string path = Path(relative);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string CScratchFolder::Write(const std::string& relative, const std::string& text) const {
    return Write(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::string CScratchFolder::Read(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string CScratchFolder::MakeFolder(const std::string& relative) const {
    const std::string path = Path(relative);
    fs::create_directories(path);
    return path;
}

std::vector<std::string> CScratchFolder::Names(const std::string& sub) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(sub.empty() ? m_strPath : Path(sub)))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}
