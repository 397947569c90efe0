// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/kit_encode/independent_readers.h"

#include "tests/support/child_program.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// What a program printed; empty when it failed.
std::string OutputOf(const std::vector<std::string>& argv) {
    // The child's error messages go to the test's own error stream. Output printed before a
    // failing exit is dropped, so a partial result cannot pass.
    const CProgramResult run = RunChildProgram(argv, {.eErr = EChildStream::Inherit});
    return run.nStatus == 0 ? run.strOut : std::string();
}

} // namespace

std::map<std::string, std::string> ReadBack(const std::string& path) {
    std::map<std::string, std::string> values;
    std::istringstream lines(OutputOf({GALVISTA_PYTHON3, GALVISTA_READ_BACK_SCRIPT, path}));
    for (std::string line; std::getline(lines, line);) {
        // The first equals sign splits the line, so a value may contain more of them. After a
        // failed run the map is empty.
        const auto equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

std::string TiffInfo(const std::string& path) {
    return OutputOf({GALVISTA_TIFFINFO, path});
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The empty braces make the end-of-stream iterator.
    return std::string(std::istreambuf_iterator<char>(in), {});
}
