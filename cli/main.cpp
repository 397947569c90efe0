// SPDX-License-Identifier: GPL-3.0-or-later
// galvista-publish: one publication from the command line, with the wizard's engine.
#include "cli/publish_options.h"
#include "cli/publisher.h"
#include "cli/stop_signals.h"
#include "cli/upload_option.h"
#include "platform/files/fs_paths.h"
#include "platform/version_option.h"

#include <iostream>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The terminal's width when standard error is one; 0 otherwise.
int ProgressBarWidth() {
    // Zero selects one line per step, so a redirected standard error gets no redrawing escapes.
    if (!::isatty(STDERR_FILENO))
        return 0;
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    // A terminal that reports no columns still needs a width above zero, or the bar would be
    // switched off.
    return 80;
}

} // namespace

int main(int argc, char** argv) {
    if (PrintVersionIfAsked(argc, argv, "galvista-publish"))
        return 0;
    std::vector<std::string> args(argv + 1, argv + argc);
    CPublishOptions options;
    std::string error;
    std::optional<CUploadTarget> upload;
    // The second parser runs only if the first succeeds, so the error printed belongs to the step
    // that failed.
    if (!TakeUploadOption(args, upload, error) || !ParsePublishOptions(args, options, error)) {
        std::cerr << "galvista-publish: " << error << '\n';
        return kExitBadInput;
    }
    // Publication and upload share this one request, so a stop reaches whichever is running.
    const CStopRequest& stop = InstallStopSignals();
    int status =
        RunPublisher(options, ProgramFolder(), std::cout, std::cerr, ProgressBarWidth(), stop);
    // An upload needs a publication that ended in kExitOk, and its status then replaces that one.
    // A stop noticed between the two skips the upload.
    if (options.m_bHelp)
        std::cout << UploadUsage();
    else if (upload && status == kExitOk && !options.m_bListStyles)
        status = stop.Requested() ? kExitStopped
                                  : RunUpload(*upload, options.m_strDest, std::cerr, stop);
    return status == kExitStopped ? StoppedExitStatus() : status;
}
