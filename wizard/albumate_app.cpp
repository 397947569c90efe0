// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/albumate_app.h"

#include "gui/desktop/desktop_shell.h"
#include "wizard/albumate_sheet.h"

#include <QCoreApplication>
#include <cassert>

namespace {

// Makes the one application object reachable from anywhere and gives it the user's INI profile.
// The constructor enters the object in g_pApp, Get hands it out and the destructor clears the
// entry, so a second object may be built only after the first is gone. The profile methods join
// section and key into one QSettings path.
CAlbumateApp* g_pApp = nullptr;

QString KeyOf(const QString& section, const QString& key) {
    return section + QLatin1Char('/') + key;
}

} // namespace

// The help path is built from m_strProgramFolder, which must therefore stay declared before it.
CAlbumateApp::CAlbumateApp(const QString& programFolder)
    : m_strProgramFolder(programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                 : programFolder),
      m_strHelpPath(m_strProgramFolder + QLatin1Char('/') + QLatin1String(g_strHelpFileName)),
      m_pProfile(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QLatin1String(g_strCompanyName),
                                             QLatin1String(g_strProfileName))) {
    assert(!g_pApp);
    g_pApp = this;
}

CAlbumateApp::~CAlbumateApp() {
    m_pProfile->sync();
    g_pApp = nullptr;
}

CAlbumateApp& CAlbumateApp::Get() {
    assert(g_pApp);
    return *g_pApp;
}

int CAlbumateApp::InitInstance() {
    CAlbumateSheet sheet(*this);
    sheet.DoModal();
    return 0;
}

void CAlbumateApp::WinHelp() const {
    ShellOpen(m_strHelpPath);
}

QString CAlbumateApp::GetProfileString(const QString& section, const QString& key,
                                       const QString& defaultValue) const {
    const QVariant value = m_pProfile->value(KeyOf(section, key));
    // A stored empty text still counts as a value; only a missing key gives the default.
    return value.isValid() ? value.toString() : defaultValue;
}

int CAlbumateApp::GetProfileInt(const QString& section, const QString& key,
                                int defaultValue) const {
    bool ok = false;
    const int value = m_pProfile->value(KeyOf(section, key)).toInt(&ok);
    // A missing key and a text that is no number, such as "abc", both end here with the default.
    return ok ? value : defaultValue;
}

void CAlbumateApp::WriteProfileString(const QString& section, const QString& key,
                                      const QString& value) {
    m_pProfile->setValue(KeyOf(section, key), value);
    // Written out at once, not left to the destructor.
    m_pProfile->sync();
}

void CAlbumateApp::WriteProfileInt(const QString& section, const QString& key, int value) {
    m_pProfile->setValue(KeyOf(section, key), value);
    m_pProfile->sync();
}
