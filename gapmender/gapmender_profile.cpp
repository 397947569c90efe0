// SPDX-License-Identifier: GPL-3.0-or-later
#include "gapmender/gapmender_profile.h"

#include "gapmender/gapmender_dlg.h"

namespace {

// Keeps two settings in an INI file of the user's scope, which QSettings locates by the
// organisation and application names. The keys must stay as spelt, or values stored earlier would
// read as missing.
const QString g_strPathKey = QStringLiteral("Settings/Path");
const QString g_strExtensionsKey = QStringLiteral("Settings/Extentions");

} // namespace

CGapmenderProfile::CGapmenderProfile()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quenbrook"),
                 QStringLiteral("Gapmender")) {}

QString CGapmenderProfile::Path() const {
    return m_settings.value(g_strPathKey).toString();
}

QString CGapmenderProfile::Extensions() const {
    // The default replaces only a missing key; a list stored empty stays empty.
    return m_settings.value(g_strExtensionsKey, QLatin1String(g_strDefaultExtensions)).toString();
}

void CGapmenderProfile::SetPath(const QString& path) {
    m_settings.setValue(g_strPathKey, path);
}

void CGapmenderProfile::SetExtensions(const QString& extensions) {
    m_settings.setValue(g_strExtensionsKey, extensions);
}
