// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the programs ask of the desktop: open a page, folder or address with its default
// handler, and start a companion program without waiting for it. Tests install a recorder
// instead of the desktop.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

struct CShellRequest {
    enum EKind { Open, Start };
    EKind m_eKind = Open;
    QString m_strTarget;        // Open: a local path or an address; Start: the program's path
    QStringList m_arrArguments; // Start only, passed without a shell
};

// A local path is opened as a file; anything with a scheme as an address. The result is
// not examined by any caller, so none is returned.
void ShellOpen(const QString& target);
// What ShellOpen hands the desktop: a path on this machine (a folder named "a:b" included) as
// a file, anything else with a scheme as an address.
QUrl ShellUrlOf(const QString& target);
// Starts the program detached; no shell, so blanks and quotes in arguments arrive whole.
void ShellStart(const QString& program, const QStringList& arguments = {});

// Replaces the desktop (tests record the requests); an empty recorder puts the desktop back.
void SetShellRecorder(std::function<void(const CShellRequest&)> recorder);
