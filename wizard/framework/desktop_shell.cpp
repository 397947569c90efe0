// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/framework/desktop_shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace {

// Passes documents and programs to the desktop, or to a recorder when one is installed; then
// nothing is opened or started. Setting an empty function brings the real behaviour back.
std::function<void(const CShellRequest&)>& Recorder() {
    static std::function<void(const CShellRequest&)> g_recorder;
    return g_recorder;
}

QUrl UrlOf(const QString& target) {
    const QUrl url(target);
    // A drive letter parses as a one-letter scheme and a plain path such as "/tmp/a.html" has
    // none, so both fall through to the local file form.
    if (url.isValid() && url.scheme().size() > 1) // "C:" style paths never reach us
        return url;
    return QUrl::fromLocalFile(target);
}

} // namespace

void ShellOpen(const QString& target) {
    if (Recorder())
        return Recorder()(CShellRequest{CShellRequest::Open, target, {}});
    QDesktopServices::openUrl(UrlOf(target));
}

void ShellStart(const QString& program, const QStringList& arguments) {
    if (Recorder())
        return Recorder()(CShellRequest{CShellRequest::Start, program, arguments});
    QProcess::startDetached(program, arguments);
}

void SetShellRecorder(std::function<void(const CShellRequest&)> recorder) {
    Recorder() = std::move(recorder);
}
