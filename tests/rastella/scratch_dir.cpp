// SPDX-License-Identifier: GPL-3.0-or-later
#include "scratch_dir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

// Gives a test its own folder for as long as the object lives: the constructor creates it, Write
// fills it, and the destructor deletes it with everything inside.
CScratchDir::CScratchDir() {
    std::string name = (std::filesystem::temp_directory_path() / "rastella-kit-XXXXXX").string();
    // mkdtemp replaces the X's in place, so name is the real path only after this call.
    if (!::mkdtemp(name.data()))
        throw std::runtime_error("no scratch folder");
    m_path = name;
}

CScratchDir::~CScratchDir() {
    // Taking an error_code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string CScratchDir::Write(const std::string& name,
                               const std::vector<std::uint8_t>& bytes) const {
    const std::string path = PathOf(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string CScratchDir::Write(const std::string& name, const std::string& text) const {
    return Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}
