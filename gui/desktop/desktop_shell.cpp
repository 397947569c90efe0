// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/desktop/desktop_shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

// An empty function tests false, which sends requests to the desktop.
std::function<void(const CShellRequest&)>& Recorder() {
    static std::function<void(const CShellRequest&)> g_recorder;
    return g_recorder;
}

} // namespace

QUrl ShellUrlOf(const QString& target) {
    const QFileInfo local(target);
    // Tested before parsing as an address, because an existing folder "a:b" would otherwise read
    // as scheme "a".
    if (local.isAbsolute() || local.exists())
        return QUrl::fromLocalFile(local.absoluteFilePath());
    const QUrl url(target);
    // A relative name without a scheme, such as "notes", becomes a file path under the current
    // folder even when nothing exists there.
    return url.scheme().isEmpty() ? QUrl::fromLocalFile(local.absoluteFilePath()) : url;
}

void ShellOpen(const QString& target) {
    if (Recorder())
        return Recorder()(CShellRequest{CShellRequest::Open, target, {}});
    QDesktopServices::openUrl(ShellUrlOf(target));
}

void ShellStart(const QString& program, const QStringList& arguments) {
    if (Recorder())
        return Recorder()(CShellRequest{CShellRequest::Start, program, arguments});
    // Arguments go as a list, so "my file" stays one argument.
    QProcess::startDetached(program, arguments);
}

void SetShellRecorder(std::function<void(const CShellRequest&)> recorder) {
    Recorder() = std::move(recorder);
}
