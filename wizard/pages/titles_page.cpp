// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/titles_page.h"

#include "engine/publication_defaults.h"
#include "gui/sheet/limited_text_edit.h"
#include "wizard/albumate_app.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Edits three texts that live in three places: the page's members, the application object and this
// profile section. OnInitDialog seeds the application object with the members' values, and
// OnSetActive reloads the members from the profile, with the application's values as fallback.
// Next and Back both go through StoreAndLeave, which reads the fields and writes the texts to the
// application object and the profile.
constexpr char kSection[] = "Titles";

} // namespace

CAlbumateTitles::CAlbumateTitles(QWidget* parent)
    : CPropertyPageExt(parent), m_strTitleText(QString::fromLatin1(kDefaultTitle)),
      m_strNameText(QString::fromLatin1(kDefaultName)),
      m_strCommentaryText(QString::fromLatin1(kDefaultCommentary)),
      m_editTitle(new QLineEdit(this)), m_editName(new QLineEdit(this)),
      m_editCommentary(new CLimitedTextEdit(g_nCommentaryMaxChars, this)) {
    // The same limits are checked again in DoDataExchange, so field and check must use the same
    // constants.
    m_editTitle->setMaxLength(g_nTitleMaxChars);
    m_editName->setMaxLength(g_nNameMaxChars);
    m_editCommentary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto addField = [&](const QString& text, QWidget* field, int stretch) {
        auto* label = new QLabel(text, this);
        // The buddy makes the label's & shortcut move the focus to its field.
        label->setBuddy(field);
        layout->addWidget(label);
        layout->addWidget(field, stretch);
        layout->addSpacing(6);
    };
    addField(tr("&Title for all HTML pages"), m_editTitle, 0);
    addField(tr("&Small text to appear on every HTML page."), m_editName, 0);
    addField(tr("&Large text on first page. This appears as a CoverPage for your publication."),
             m_editCommentary, 1);
}

// Each text is exchanged before its length is checked, as the check looks at the member just
// filled. The && chain ends at the first failure, so the fields after it are not exchanged.
bool CAlbumateTitles::DoDataExchange(CDataExchange& dx) {
    return DDX_Text(dx, m_editTitle, m_strTitleText) &&
           DDV_MaxChars(dx, m_editTitle, m_strTitleText, g_nTitleMaxChars) &&
           DDX_Text(dx, m_editName, m_strNameText) &&
           DDV_MaxChars(dx, m_editName, m_strNameText, g_nNameMaxChars) &&
           DDX_Text(dx, m_editCommentary, m_strCommentaryText) &&
           DDV_MaxChars(dx, m_editCommentary, m_strCommentaryText, g_nCommentaryMaxChars);
}

BOOL CAlbumateTitles::OnInitDialog() {
    CPropertyPageExt::OnInitDialog();
    CAlbumateApp& app = CAlbumateApp::Get();
    // Until something else changes them, these hold the constructor's defaults, which OnSetActive
    // then uses for keys missing from the profile.
    app.m_strTitle = ToSetting(m_strTitleText);
    app.m_strName = ToSetting(m_strNameText);
    app.m_strCommentary = ToSetting(m_strCommentaryText);
    UpdateData(FALSE);
    return TRUE;
}

BOOL CAlbumateTitles::OnSetActive() {
    const CAlbumateApp& app = CAlbumateApp::Get();
    // A stored text wins over the application object's; the latter counts only when its key is
    // missing.
    m_strTitleText =
        app.GetProfileString(kSection, QStringLiteral("Title"), FromSetting(app.m_strTitle));
    m_strNameText =
        app.GetProfileString(kSection, QStringLiteral("Name"), FromSetting(app.m_strName));
    m_strCommentaryText = app.GetProfileString(kSection, QStringLiteral("Commentary"),
                                               FromSetting(app.m_strCommentary));
    UpdateData(FALSE);
    return CPropertyPageExt::OnSetActive();
}

int CAlbumateTitles::StoreAndLeave() {
    // Must come first: the members still hold the old texts until the fields are read.
    UpdateData(TRUE);
    CAlbumateApp& app = CAlbumateApp::Get();
    app.m_strTitle = ToSetting(m_strTitleText);
    app.m_strName = ToSetting(m_strNameText);
    app.m_strCommentary = ToSetting(m_strCommentaryText);
    // The profile has to be written as well, or the next OnSetActive would bring the old texts
    // back over the new ones.
    app.WriteProfileString(kSection, QStringLiteral("Title"), m_strTitleText);
    app.WriteProfileString(kSection, QStringLiteral("Name"), m_strNameText);
    app.WriteProfileString(kSection, QStringLiteral("Commentary"), m_strCommentaryText);
    return 0;
}

int CAlbumateTitles::OnWizardNext() {
    return StoreAndLeave();
}

int CAlbumateTitles::OnWizardBack() {
    return StoreAndLeave();
}
