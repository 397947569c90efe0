// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/colors_page.h"

#include "engine/style_folders.h"
#include "gui/controls/color_sample_static.h"
#include "gui/controls/drawing_surface.h"
#include "gui/desktop/common_dialogs.h"
#include "gui/desktop/message_box.h"
#include "platform/drawing/gdi_sys_colors.h"
#include "platform/files/fs_paths.h"
#include "wizard/albumate_app.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Lets the user pick the text colour, background colour and optional background image of the HTML
// pages, with a sample that shows each choice at once. The choices live in the application object,
// and the sample holds a second copy that the handlers keep up to date as they go. First display
// takes the desktop's colours and the style folder's background, and each later activation reloads
// the sample from the application object. On Next the sample's colours and path are written back,
// so the sample has the last word on what is kept.
CAlbumateColors::CAlbumateColors(QWidget* parent)
    : CPropertyPageExt(parent), m_wndSample(new CColorSampleStatic(this)),
      m_btnTextColor(new QPushButton(tr("&Text color"), this)),
      m_btnBkgndColor(new QPushButton(tr("B&kgnd color"), this)),
      m_checkUseBkgnd(new QCheckBox(tr("Background &image"), this)),
      m_editBkgndPath(new QLineEdit(this)), m_btnBrowse(new QPushButton(tr("B&rowse"), this)) {
    CAlbumateApp::Get().m_bUseBkgndImage = FALSE;
    m_editBkgndPath->setReadOnly(true);
    m_editBkgndPath->setAccessibleName(tr("Background image"));
    m_wndSample->setMinimumSize(240, 120);
    m_wndSample->setAccessibleName(tr("Sample of the colours"));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new QLabel(tr("Select background color and/or image for your HTML pages."), this), 0, 0, 1,
        2);
    layout->addWidget(m_wndSample, 1, 0, 3, 1);
    layout->addWidget(m_btnTextColor, 1, 1);
    layout->addWidget(m_btnBkgndColor, 2, 1);
    layout->addWidget(m_checkUseBkgnd, 4, 0, 1, 2);
    layout->addWidget(m_editBkgndPath, 5, 0);
    layout->addWidget(m_btnBrowse, 5, 1);
    // Row 3 holds only the lowest part of the sample, so spare height goes there and the two
    // colour buttons stay together at the top.
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(0, 1);

    // clicked is emitted for the user's clicks but not when code sets the check state, so
    // refreshing the controls from the members does not run the handler again.
    connect(m_checkUseBkgnd, &QCheckBox::clicked, this, &CAlbumateColors::OnUseBkgnd);
    connect(m_btnBkgndColor, &QPushButton::clicked, this, &CAlbumateColors::OnBkgndColor);
    connect(m_btnTextColor, &QPushButton::clicked, this, &CAlbumateColors::OnTextColor);
    connect(m_btnBrowse, &QPushButton::clicked, this, &CAlbumateColors::OnBrowse);
}

bool CAlbumateColors::DoDataExchange(CDataExchange& dx) {
    // The && stops at the first failure, so the path is not exchanged if the check box fails.
    return DDX_Check(dx, m_checkUseBkgnd, m_bUseBkgnd) &&
           DDX_Text(dx, m_editBkgndPath, m_strBkgndPath);
}

void CAlbumateColors::EnableBkgndPath(bool enable) {
    m_editBkgndPath->setEnabled(enable);
    m_btnBrowse->setEnabled(enable);
}

BOOL CAlbumateColors::OnInitDialog() {
    CPropertyPageExt::OnInitDialog();
    CAlbumateApp& app = CAlbumateApp::Get();
    app.m_crBkgndColor = GetSysColor(COLOR_WINDOW);
    app.m_crTextColor = GetSysColor(COLOR_WINDOWTEXT);
    m_wndSample->m_crBkgnd = app.m_crBkgndColor;
    m_wndSample->m_crText = app.m_crTextColor;
    // A background found in the style folder replaces the stored image and ticks the box. With
    // none found, the stored path is still given to the sample, but the box starts unticked.
    const std::string background = FindStyleBackground(app.m_strStyleFolder);
    if (!background.empty()) {
        app.m_strBkgndImage = background;
        m_wndSample->m_strImagePath = FromSetting(background);
        m_strBkgndPath = m_wndSample->m_strImagePath;
        m_bUseBkgnd = TRUE;
        app.m_bUseBkgndImage = TRUE;
    } else {
        m_wndSample->m_strImagePath = FromSetting(app.m_strBkgndImage);
        m_bUseBkgnd = FALSE;
        app.m_bUseBkgndImage = FALSE;
    }
    UpdateData(FALSE);
    m_wndSample->update();
    return TRUE;
}

BOOL CAlbumateColors::OnSetActive() {
    CAlbumateApp& app = CAlbumateApp::Get();
    m_wndSample->m_crBkgnd = app.m_crBkgndColor;
    m_wndSample->m_crText = app.m_crTextColor;
    m_wndSample->m_strImagePath = FromSetting(app.m_strBkgndImage);
    m_wndSample->update();
    m_bUseBkgnd = app.m_bUseBkgndImage;
    EnableBkgndPath(app.m_bUseBkgndImage);
    return CPropertyPageExt::OnSetActive();
}

void CAlbumateColors::OnUseBkgnd() {
    // Reads the new check state into m_bUseBkgnd, which the branches below test.
    UpdateData(TRUE);
    CAlbumateApp& app = CAlbumateApp::Get();
    EnableBkgndPath(m_bUseBkgnd);
    if (m_bUseBkgnd) {
        app.m_bUseBkgndImage = TRUE;
        app.m_strBkgndImage = ToSetting(m_strBkgndPath);
        m_wndSample->m_strImagePath = FromSetting(app.m_strBkgndImage);
    } else {
        app.m_bUseBkgndImage = FALSE;
        // Only the sample's path is cleared. m_strBkgndPath keeps the file, so ticking the box
        // again brings it back, while the application's path stays until Next copies the empty one
        // over it.
        m_wndSample->m_strImagePath.clear();
    }
    m_wndSample->update();
    UpdateData(FALSE);
}

void CAlbumateColors::OnBkgndColor() {
    // Preset to the desktop's colour, not the current one; Cancel gives that preset.
    const QColor chosen = ChooseColor(this, ColorOf(GetSysColor(COLOR_WINDOW)));
    CAlbumateApp::Get().m_crBkgndColor = ColorRefOf(chosen);
    m_wndSample->m_crBkgnd = ColorRefOf(chosen);
    m_wndSample->update();
}

void CAlbumateColors::OnTextColor() {
    // Preset as for the background: after red was chosen, opening the dialog again and cancelling
    // returns the text to the desktop's colour.
    const QColor chosen = ChooseColor(this, ColorOf(GetSysColor(COLOR_WINDOWTEXT)));
    CAlbumateApp::Get().m_crTextColor = ColorRefOf(chosen);
    m_wndSample->m_crText = ColorRefOf(chosen);
    m_wndSample->update();
}

void CAlbumateColors::OnBrowse() {
    const std::optional<QString> file =
        ChooseOpenFile(this, QString::fromLatin1(g_strBackgroundFilter));
    // Cancel leaves the earlier image in place everywhere.
    if (!file)
        return;
    CAlbumateApp::Get().m_strBkgndImage = ToSetting(*file);
    m_wndSample->m_strImagePath = *file;
    m_strBkgndPath = *file;
    UpdateData(FALSE);
    m_wndSample->update();
}

int CAlbumateColors::OnWizardNext() {
    UpdateData(TRUE);
    CAlbumateApp& app = CAlbumateApp::Get();
    app.m_strBkgndImage = ToSetting(m_wndSample->m_strImagePath);
    app.m_crBkgndColor = m_wndSample->m_crBkgnd;
    app.m_crTextColor = m_wndSample->m_crText;
    app.m_bUseBkgndImage = m_bUseBkgnd;
    // The file must exist only if the box is ticked. The settings above are already stored by
    // then, and -1 keeps the wizard on this page.
    if (m_bUseBkgnd && !PathExists(app.m_strBkgndImage)) {
        ShowMessageBox(this, QString::fromLatin1(g_strBackgroundMissing), tr("Warning"),
                       QMessageBox::Warning);
        return -1;
    }
    return 0;
}
