// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gapmender's part of the user's profile: the section "Settings" with the folder and the
// extension list.

#include <QSettings>
#include <QString>

class CGapmenderProfile {
  public:
    CGapmenderProfile();

    QString Path() const;       // empty when never stored
    QString Extensions() const; // the default list when never stored
    void SetPath(const QString& path);
    void SetExtensions(const QString& extensions);

  private:
    QSettings m_settings;
};
