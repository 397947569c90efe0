// SPDX-License-Identifier: GPL-3.0-or-later
// Uploads a folder the way Skyferry and galvista-publish --upload do, without a publication
// first: bench_skyferry_upload ftp://USER@HOST:PORT/SUBFOLDER FOLDER. Exit status as --upload.
#include "cli/upload_option.h"

#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    CUploadTarget target;
    std::string error;
    if (argc != 3 || !ParseUploadUrl(argv[1], target, error)) {
        std::cerr << "usage: bench_skyferry_upload ftp://USER@HOST:PORT/SUBFOLDER FOLDER\n"
                  << error << '\n';
        return 2;
    }
    std::ostringstream lines; // the status lines would only slow the terminal down
    CStopRequest stop;
    const int status = RunUpload(target, argv[2], lines, stop);
    if (status != 0)
        std::cerr << lines.str();
    return status;
}
