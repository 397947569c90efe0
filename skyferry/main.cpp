// SPDX-License-Identifier: GPL-3.0-or-later
// Skyferry: uploads a folder to an FTP server.
#include "platform/version_option.h"
#include "skyferry/skyferry_app.h"

#include <QApplication>

namespace {

// Starts the uploader: the two text options are answered first and end the program, otherwise the
// Qt application is set up and the dialog runs until it is closed.
constexpr char kUsage[] = R"(Usage: skyferry [FOLDER]
       skyferry --help | --version
Opens the dialog that uploads a folder to an FTP server, with FOLDER in its folder box.
TLS is used when the server offers it. Certificates trusted: the system's store and the
file named by GALVISTA_FTP_CA_FILE, else by SSL_CERT_FILE.
  --help     print this text, then stop
  --version  print the program's name and version, then stop
)";

} // namespace

int main(int argc, char** argv) {
    // Both options come before QApplication, so they work without a display.
    if (PrintVersionIfAsked(argc, argv, "skyferry"))
        return 0;
    if (PrintHelpIfAsked(argc, argv, kUsage))
        return 0;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Skyferry"));
    QApplication::setOrganizationName(QStringLiteral("Quenbrook"));
    QApplication::setDesktopFileName(QStringLiteral("skyferry"));
    CSkyferryApp app;
    // mid(1) drops the program's name; Qt has already taken out the options it handles itself.
    return app.InitInstance(QApplication::arguments().mid(1));
}
