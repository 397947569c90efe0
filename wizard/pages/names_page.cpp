// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/names_page.h"

#include "engine/names_cleaning.h"
#include "engine/text_case.h"
#include "gui/controls/banner_static.h"
#include "gui/desktop/message_box.h"
#include "wizard/albumate_app.h"
#include "wizard/albumate_sheet.h"
#include "wizard/pages/wrapped_text.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Asks for the main page name and the folder prefix, cleans them and has the sheet prepare the
// output folders on the way out. Activation loads the plain names from the profile; typing in the
// prefix field turns it to lower case at once, while the main page name is cleaned on leaving.
// Next and Back share one exit path, which stores the names and refuses to leave while the prefix
// is empty or cleaning has just altered something.
constexpr char kSection[] = "Names";
constexpr char kUpdateLatestKey[] = "UpdateLatest";

} // namespace

CAlbumateNames::CAlbumateNames(QWidget* parent)
    : CPropertyPageExt(parent), m_editMainPage(new QLineEdit(this)),
      m_editPrefix(new QLineEdit(this)),
      m_checkUpdateLatest(
          new QCheckBox(tr("&Update the latest publication in this folder"), this)) {
    m_editMainPage->setAccessibleName(tr("Main page name"));
    m_editPrefix->setAccessibleName(tr("Folder prefix"));
    m_checkUpdateLatest->setAccessibleName(tr("Update the latest publication in this folder"));
    auto* mainText = WrappedText(
        tr("The name for first file of collection. As example: \"index.html\" or \"default.htm\". "
           "If this field will be empty then main page will call \"default.htm\".\nAll HTML pages "
           "will use the same file extension like first HTML file."),
        this);
    auto* prefixText = WrappedText(tr("Type a prefix for create a folder for sources. Sthis prefix "
                                      "need for create subfolders for your gallery."),
                                   this);
    auto* mainLabel = new QLabel(tr("&Main page:"), this);
    mainLabel->setBuddy(m_editMainPage);
    auto* prefixLabel = new QLabel(tr("&Folder prefix:"), this);
    prefixLabel->setBuddy(m_editPrefix);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CBannerStatic(this), 0, 0, 1, 3);
    layout->setRowMinimumHeight(1, 6);
    layout->addWidget(mainText, 2, 0, 1, 3);
    layout->addWidget(mainLabel, 3, 1, Qt::AlignRight);
    layout->addWidget(m_editMainPage, 3, 2);
    layout->setRowMinimumHeight(4, 12);
    layout->addWidget(prefixText, 5, 0, 1, 3);
    layout->addWidget(prefixLabel, 6, 1, Qt::AlignRight);
    layout->addWidget(m_editPrefix, 6, 2);
    layout->setRowMinimumHeight(7, 12);
    layout->addWidget(m_checkUpdateLatest, 8, 0, 1, 3);
    layout->setRowStretch(9, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnMinimumWidth(2, m_editPrefix->fontMetrics().averageCharWidth() * 24);

    connect(m_editPrefix, &QLineEdit::textChanged, this, &CAlbumateNames::OnPrefixChanged);
}

bool CAlbumateNames::DoDataExchange(CDataExchange& dx) {
    return DDX_Text(dx, m_editMainPage, m_strMainPage) && DDX_Text(dx, m_editPrefix, m_strPrefix) &&
           DDX_Check(dx, m_checkUpdateLatest, m_bUpdateLatest);
}

BOOL CAlbumateNames::OnInitDialog() {
    CPropertyPageExt::OnInitDialog();
    CAlbumateApp& app = CAlbumateApp::Get();
    app.m_strMainPageName = ToSetting(
        app.GetProfileString(kSection, QStringLiteral("MainPageName"), kDefaultMainPageName));
    app.m_strFolderPrefix = ToSetting(
        app.GetProfileString(kSection, QStringLiteral("FolderPrefix"), kDefaultFolderPrefix));
    // The update choice is read from the profile here and not in OnSetActive, so between visits
    // the member carries it.
    m_bUpdateLatest = app.GetProfileInt(kSection, QString::fromLatin1(kUpdateLatestKey), 0) != 0;
    app.m_bUpdateLatest = m_bUpdateLatest != FALSE;
    UpdateData(FALSE);
    return TRUE;
}

BOOL CAlbumateNames::OnSetActive() {
    GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    CAlbumateApp& app = CAlbumateApp::Get();
    // The numbered names of an earlier preparation give way to the plain names again.
    m_strMainPage =
        app.GetProfileString(kSection, QStringLiteral("MainPageName"), kDefaultMainPageName);
    app.m_strMainPageName = ToSetting(m_strMainPage);
    m_strPrefix =
        app.GetProfileString(kSection, QStringLiteral("FolderPrefix"), kDefaultFolderPrefix);
    // The default passed above serves a missing entry; this test serves one that was stored empty.
    if (m_strPrefix.isEmpty())
        m_strPrefix = QString::fromLatin1(kDefaultFolderPrefix);
    app.m_strFolderPrefix = ToSetting(m_strPrefix);
    UpdateData(FALSE);
    return CPropertyPageExt::OnSetActive();
}

void CAlbumateNames::OnPrefixChanged() {
    if (IsUpdatingData())
        return;
    UpdateData(TRUE);
    const QString lower = FromSetting(LowerAscii(ToSetting(m_strPrefix)));
    // Text that is already lower case is left alone, so ordinary typing does not rewrite the
    // field.
    if (lower == m_strPrefix)
        return;
    m_strPrefix = lower;
    // Setting the text moves the cursor to the end, so the position is read before the push and
    // put back after it. Typing "G" inside "mypics" after "my" gives "myGpics" with the cursor at
    // 3; it becomes "mygpics" and the cursor returns to 3.
    const int caret = m_editPrefix->cursorPosition();
    UpdateData(FALSE);
    m_editPrefix->setCursorPosition(caret);
}

BOOL CAlbumateNames::NormalizeNames() {
    UpdateData(TRUE);
    std::string mainPage = ToSetting(m_strMainPage);
    std::string prefix = ToSetting(m_strPrefix);
    bool changed = CleanMainPageName(mainPage);
    // The call stands left of || so that it runs even when the main page name was already changed.
    // The other way round, the prefix would then stay uncleaned.
    changed = CleanFolderPrefix(prefix) || changed;
    m_strMainPage = FromSetting(mainPage);
    m_strPrefix = FromSetting(prefix);
    // Shows the cleaned names, so the user sees what the warning in Leave is about.
    UpdateData(FALSE);
    return changed ? TRUE : FALSE;
}

int CAlbumateNames::Leave(const char* cleanedMessage) {
    // Has to come first: it pulls the fields, including the update check box used below.
    const BOOL changed = NormalizeNames();
    CAlbumateApp& app = CAlbumateApp::Get();
    app.m_strMainPageName = ToSetting(m_strMainPage);
    app.WriteProfileString(kSection, QStringLiteral("MainPageName"), m_strMainPage);
    app.m_strFolderPrefix = ToSetting(m_strPrefix);
    // Cleaning may also have emptied the prefix. The default is put into the field and the user
    // stays to see it; the profile keeps its earlier prefix, though the main page name is already
    // saved.
    if (m_strPrefix.isEmpty()) {
        ShowMessageBox(this, QString::fromLatin1(g_strPrefixEmpty), tr("Warning"),
                       QMessageBox::Warning);
        m_strPrefix = QString::fromLatin1(kDefaultFolderPrefix);
        app.m_strFolderPrefix = kDefaultFolderPrefix;
        UpdateData(FALSE);
        return -1;
    }
    app.WriteProfileString(kSection, QStringLiteral("FolderPrefix"), m_strPrefix);
    app.m_bUpdateLatest = m_bUpdateLatest != FALSE;
    app.WriteProfileInt(kSection, QString::fromLatin1(kUpdateLatestKey), m_bUpdateLatest ? 1 : 0);
    // The cleaned names are already stored, but the user gets a chance to look at them. Pressing
    // the button again passes once cleaning finds nothing left to change.
    if (changed) {
        ShowMessageBox(this, QString::fromLatin1(cleanedMessage), tr("Warning"),
                       QMessageBox::Warning);
        return -1;
    }
    // Runs after the settings are complete, and for Back as well as Next. The profile already
    // holds the plain names, so numbering them for the run does not alter what the next visit
    // shows.
    AlbumateSheetOf(*this).PrepareOutputFolders();
    return 0;
}

int CAlbumateNames::OnWizardNext() {
    return Leave(g_strNamesCleanedNext);
}

// Going back passes the same checks as going on; only the text of the cleaning warning differs.
int CAlbumateNames::OnWizardBack() {
    return Leave(g_strNamesCleanedBack);
}
