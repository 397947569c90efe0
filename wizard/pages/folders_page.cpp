// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/folders_page.h"

#include "gui/desktop/common_dialogs.h"
#include "gui/desktop/message_box.h"
#include "gui/sheet/property_sheet_ext.h"
#include "platform/files/fs_paths.h"
#include "wizard/albumate_app.h"
#include "wizard/pages/wrapped_text.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Lets the user pick the source and destination folders and keeps three copies of them in step:
// the edit fields, the page's members and the application's settings. Activation loads the members
// from the profile; from then on a change in a field is pulled into the members and copied to the
// settings. While the original source is used, the destination mirrors the source and cannot be
// typed. Next checks the folders before it saves the profile, Back saves without checking.
// Handlers that alter a member must push it to the fields before another pull, or the old field
// text wins.
constexpr char kSection[] = "Addresses";

// Takes off a single '/', so "/photos/" becomes "/photos". The empty test comes first because
// back() on an empty string is undefined.
void DropTrailingSeparator(std::string& path) {
    if (!path.empty() && path.back() == '/')
        path.pop_back();
}

} // namespace

CAlbumateAddresses::CAlbumateAddresses(QWidget* parent)
    : CPropertyPageExt(parent), m_editSource(new QLineEdit(this)), m_editDest(new QLineEdit(this)),
      m_checkUseSource(new QCheckBox(tr("&Use original source. "), this)),
      m_checkAlbums(new QCheckBox(tr("Include sub-folders as &albums"), this)),
      m_btnBrowseSource(new QPushButton(tr("B&rowse"), this)),
      m_btnBrowseDest(new QPushButton(tr("Br&owse"), this)) {
    auto* sourceText = WrappedText(
        tr("Source images folder. Select the folder which contains the images to be published. "
           "Images contained in subfolders will not be processed by GalvistaHTML."),
        this);
    sourceText->setBuddy(m_editSource);
    auto* useText = WrappedText(
        tr("If you want to use the original source in your publication without any "
           "modifications, then click this item. GalvistaHTML will create the HTML pages linking "
           "your images and will add them to the folder containing your original source images."),
        this);
    auto* destText = WrappedText(tr("Destination folder. This folder will contain HTML files and "
                                    "converted images created by GalvistaHTML."),
                                 this);
    destText->setBuddy(m_editDest);
    m_editSource->setAccessibleName(tr("Source images folder"));
    m_editDest->setAccessibleName(tr("Destination folder"));
    m_btnBrowseSource->setAccessibleName(tr("Browse for the source folder"));
    m_checkAlbums->setAccessibleName(tr("Include sub-folders as albums"));
    // The text above keeps saying what happens without it.
    m_checkAlbums->setToolTip(
        tr("Each sub-folder holding images becomes a gallery of its own inside the publication."));
    m_btnBrowseDest->setAccessibleName(tr("Browse for the destination folder"));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sourceText, 0, 0, 1, 2);
    layout->addWidget(m_editSource, 1, 0);
    layout->addWidget(m_btnBrowseSource, 1, 1);
    layout->addWidget(m_checkAlbums, 2, 0, 1, 2);
    layout->setRowMinimumHeight(3, 8);
    layout->addWidget(useText, 4, 0, 1, 2);
    layout->addWidget(m_checkUseSource, 5, 0, 1, 2);
    layout->setRowMinimumHeight(6, 8);
    layout->addWidget(destText, 7, 0, 1, 2);
    layout->addWidget(m_editDest, 8, 0);
    layout->addWidget(m_btnBrowseDest, 8, 1);
    layout->setRowStretch(9, 1);
    layout->setColumnStretch(0, 1);
    // Tab reads the page as it is laid out: each field, then its Browse.
    setTabOrder(m_editSource, m_btnBrowseSource);
    // Each call puts its second widget right behind its first, so the chain has to be set from
    // front to back.
    setTabOrder(m_btnBrowseSource, m_checkAlbums);
    setTabOrder(m_checkAlbums, m_checkUseSource);
    setTabOrder(m_checkUseSource, m_editDest);
    setTabOrder(m_editDest, m_btnBrowseDest);

    // textChanged also fires when the program sets the text, which is why both handlers test
    // IsUpdatingData. The check boxes use clicked, which fires for the user's action but not for
    // setChecked.
    connect(m_editSource, &QLineEdit::textChanged, this, &CAlbumateAddresses::OnSourceChanged);
    connect(m_editDest, &QLineEdit::textChanged, this, &CAlbumateAddresses::OnDestChanged);
    connect(m_checkUseSource, &QCheckBox::clicked, this, &CAlbumateAddresses::OnUseSource);
    connect(m_checkAlbums, &QCheckBox::clicked, this, [this] {
        UpdateData(TRUE);
        // OnWizardNext does not copy the album choice, so it has to reach the application here, at
        // the click.
        CAlbumateApp::Get().m_bAlbums = m_bAlbums != FALSE;
    });
    connect(m_btnBrowseSource, &QPushButton::clicked, this, &CAlbumateAddresses::OnBrowseSource);
    connect(m_btnBrowseDest, &QPushButton::clicked, this, &CAlbumateAddresses::OnBrowseDest);
}

bool CAlbumateAddresses::DoDataExchange(CDataExchange& dx) {
    return DDX_Text(dx, m_editSource, m_strSrc) && DDX_Text(dx, m_editDest, m_strDst) &&
           DDX_Check(dx, m_checkUseSource, m_bUseSource) && DDX_Check(dx, m_checkAlbums, m_bAlbums);
}

BOOL CAlbumateAddresses::OnInitDialog() {
    CPropertyPageExt::OnInitDialog();
    GetSheet()->SetWizardButtons(PSWIZB_BACK);
    return TRUE;
}

// The profile is read again on each activation. Since both ways out of the page store it, the user
// finds the values they left.
BOOL CAlbumateAddresses::OnSetActive() {
    const CAlbumateApp& app = CAlbumateApp::Get();
    m_strDst = app.GetProfileString(kSection, QStringLiteral("DstFolder"));
    m_strSrc = app.GetProfileString(kSection, QStringLiteral("SrcFolder"));
    m_bUseSource = app.GetProfileInt(kSection, QStringLiteral("UseOriginalSource"), 0);
    m_bAlbums = app.GetProfileInt(kSection, QStringLiteral("IncludeAlbums"), 0);
    CAlbumateApp::Get().m_bAlbums = m_bAlbums != FALSE;
    // A field whose text changes runs its change step, as typing would, so the settings follow.
    const bool sourceChanges = m_editSource->text() != m_strSrc;
    // Both comparisons must precede UpdateData(FALSE), which makes fields and members equal. The
    // handlers ignore the signals raised during that update, so the change steps are called by
    // hand below.
    const bool destChanges = m_editDest->text() != m_strDst;
    UpdateData(FALSE);
    if (sourceChanges)
        OnSourceChanged();
    if (destChanges)
        OnDestChanged();
    // Needed even when no text changed, because the sheet's buttons may still be set for another
    // page.
    ApplyNextRule();
    ShowDestEditable(!m_bUseSource);
    return CPropertyPageExt::OnSetActive();
}

// The field becomes read-only rather than disabled, so its path can still be selected and copied.
void CAlbumateAddresses::ShowDestEditable(bool editable) {
    m_editDest->setReadOnly(!editable);
    m_btnBrowseDest->setEnabled(editable);
}

// Looks at the members, so callers pull the fields first. "/" has one character and keeps Next
// off, "/a" is enough; whether the folder exists is tested later, in OnWizardNext.
void CAlbumateAddresses::ApplyNextRule() {
    const bool both = m_strDst.size() >= 2 && m_strSrc.size() >= 2;
    GetSheet()->SetWizardButtons(both ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
}

void CAlbumateAddresses::OnDestChanged() {
    if (IsUpdatingData())
        return;
    UpdateData(TRUE);
    CAlbumateApp::Get().m_strDestFolder = ToSetting(m_strDst);
    ApplyNextRule();
}

void CAlbumateAddresses::OnSourceChanged() {
    // UpdateData(FALSE) writes the source field before the destination field. Without this guard
    // the first write would start a pull that reads the old destination text back into m_strDst.
    if (IsUpdatingData())
        return;
    UpdateData(TRUE);
    // The push below does not run OnDestChanged, whose guard returns early, so this method stores
    // the destination setting itself.
    if (m_bUseSource) {
        m_strDst = m_strSrc;
        UpdateData(FALSE);
    }
    CAlbumateApp& app = CAlbumateApp::Get();
    app.m_strDestFolder = ToSetting(m_strDst);
    app.m_strSourceFolder = ToSetting(m_strSrc);
    ApplyNextRule();
}

// Switching the option on copies the source over the destination. Switching it off leaves that
// copy in place, now editable; the earlier destination is not restored.
void CAlbumateAddresses::OnUseSource() {
    UpdateData(TRUE);
    ShowDestEditable(!m_bUseSource);
    if (m_bUseSource)
        m_strDst = m_strSrc;
    UpdateData(FALSE);
    OnDestChanged();
    OnSourceChanged();
}

void CAlbumateAddresses::OnBrowseSource() {
    const std::optional<QString> folder = ChooseFolder(
        this, tr("Choose the folder containing images you wish to have included in the completed "
                 "publication"));
    // A cancelled dialog yields no value and leaves both paths as they were.
    if (folder) {
        CAlbumateApp& app = CAlbumateApp::Get();
        m_strSrc = QDir::toNativeSeparators(*folder);
        app.m_strSourceFolder = ToSetting(m_strSrc);
        if (m_bUseSource) {
            m_strDst = m_strSrc;
            app.m_strDestFolder = ToSetting(m_strDst);
        }
        UpdateData(FALSE);
    }
    // Both steps start by reading the fields, so the chosen folder had to be pushed into them
    // first. After a cancel they just apply the current text again.
    OnDestChanged();
    OnSourceChanged();
}

void CAlbumateAddresses::OnBrowseDest() {
    const std::optional<QString> folder = ChooseFolder(
        this, tr("Choose a destination folder. It will contain your completed publication."));
    if (folder) {
        m_strDst = QDir::toNativeSeparators(*folder);
        CAlbumateApp::Get().m_strDestFolder = ToSetting(m_strDst);
    }
    // Also runs after a cancel, when it writes back members that the change steps have kept equal
    // to the fields.
    UpdateData(FALSE);
    OnDestChanged();
    OnSourceChanged();
}

// Writes the members as they stand, so callers pull the fields first. The keys must match those
// read in OnSetActive.
void CAlbumateAddresses::StoreProfile() {
    CAlbumateApp& app = CAlbumateApp::Get();
    app.WriteProfileString(kSection, QStringLiteral("DstFolder"), m_strDst);
    app.WriteProfileString(kSection, QStringLiteral("SrcFolder"), m_strSrc);
    app.WriteProfileInt(kSection, QStringLiteral("UseOriginalSource"), m_bUseSource ? 1 : 0);
    app.WriteProfileInt(kSection, QStringLiteral("IncludeAlbums"), m_bAlbums ? 1 : 0);
}

int CAlbumateAddresses::OnWizardNext() {
    UpdateData(TRUE);
    CAlbumateApp& app = CAlbumateApp::Get();
    app.m_strDestFolder = ToSetting(m_strDst);
    app.m_strSourceFolder = ToSetting(m_strSrc);
    // Only the settings lose the trailing separator; fields and profile keep it.
    DropTrailingSeparator(app.m_strDestFolder);
    DropTrailingSeparator(app.m_strSourceFolder);
    // A return of -1 keeps the wizard on this page. The profile is stored after both checks, so a
    // refused path is not remembered by this method.
    if (!PathExists(app.m_strSourceFolder)) {
        ShowMessageBox(GetSheet(), QString::fromLatin1(g_strSourceNotFound), tr("Warning"),
                       QMessageBox::Warning);
        return -1;
    }
    if (!PathExists(app.m_strDestFolder)) {
        if (ShowMessageBox(GetSheet(), QString::fromLatin1(g_strCreateDestination), tr("Warning"),
                           QMessageBox::Question,
                           QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return -1;
        QDir().mkdir(FromSetting(app.m_strDestFolder)); // one level; the outcome is not examined
    }
    StoreProfile();
    return 0;
}

// No check here: a half-typed path is saved and shown again on the next visit.
int CAlbumateAddresses::OnWizardBack() {
    UpdateData(TRUE);
    StoreProfile();
    return 0;
}
