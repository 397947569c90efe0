// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: the settings of the publication, the user's profile, the program
// folder and the help document. Start-up builds the wizard sheet and runs it; the program ends
// when the sheet closes.

#include "engine/albumate_settings.h"

#include <QSettings>
#include <QString>
#include <memory>

inline constexpr char g_strCompanyName[] = "Quenbrook";
inline constexpr char g_strProfileName[] = "GalvistaHTML";
inline constexpr char g_strHelpFileName[] = "galvistahtml-help.html";
inline constexpr double g_dProgramVersion = 3.70;

class CAlbumateApp : public CAlbumateSettings {
  public:
    // programFolder: where the styles, the companions and the help live; empty for the folder
    // of the running program.
    explicit CAlbumateApp(const QString& programFolder = {});
    ~CAlbumateApp();
    CAlbumateApp(const CAlbumateApp&) = delete;
    CAlbumateApp& operator=(const CAlbumateApp&) = delete;

    // The one application object of the process.
    static CAlbumateApp& Get();

    // Builds the sheet and runs it modally; returns when it closes.
    int InitInstance();

    const QString& ProgramFolder() const { return m_strProgramFolder; }
    const QString& HelpFilePath() const { return m_strHelpPath; }
    // Opens the help document with the desktop's browser.
    void WinHelp() const;

    // The profile: one group per section; a missing value gives the default.
    QString GetProfileString(const QString& section, const QString& key,
                             const QString& defaultValue = {}) const;
    int GetProfileInt(const QString& section, const QString& key, int defaultValue) const;
    void WriteProfileString(const QString& section, const QString& key, const QString& value);
    void WriteProfileInt(const QString& section, const QString& key, int value);

  private:
    QString m_strProgramFolder;
    QString m_strHelpPath;
    std::unique_ptr<QSettings> m_pProfile;
};

// The settings' texts are UTF-8; the widgets' are QString.
inline QString FromSetting(const std::string& text) {
    return QString::fromStdString(text);
}
inline std::string ToSetting(const QString& text) {
    return text.toStdString();
}
