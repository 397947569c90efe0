// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/image_settings_page.h"

#include "gui/desktop/desktop_shell.h"
#include "wizard/albumate_app.h"
#include "wizard/pages/wrapped_text.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Collects the size limits, the picture format and the JPEG quality, and hands them to the
// application when the user goes on. The fields are mirrored in members through UpdateData, and
// the format decides whether the quality can be edited: GIF forces it to 0, JPG restores the
// default. Activation also compares the two folder settings, so the folders must have been chosen
// before. Going back keeps the entries in the members alone.
QLineEdit* NumberField(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setAccessibleName(name);
    // Seven digits' width limits the look of the box, not the length of what can be typed.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

CAlbumateImageSettings::CAlbumateImageSettings(QWidget* parent)
    : CPropertyPageExt(parent), m_editThumbWidth(NumberField(this, tr("Thumbnail width"))),
      m_editThumbHeight(NumberField(this, tr("Thumbnail height"))),
      m_editFullWidth(NumberField(this, tr("Full-size width"))),
      m_editFullHeight(NumberField(this, tr("Full-size height"))),
      m_radioGif(new QRadioButton(tr("&GIF files"), this)),
      m_radioJpg(new QRadioButton(tr("&JPG files"), this)),
      m_editQuality(NumberField(this, tr("JPEG quality"))),
      m_btnLaunch(new QPushButton(tr("&Launch"), this)) {
    auto* group = new QButtonGroup(this);
    group->addButton(m_radioGif);
    group->addButton(m_radioJpg);

    // A block takes two grid rows, width on the first and height on the second, with the text
    // spanning both. Starting at rows 0 and 3 leaves rows 2 and 5 as gaps.
    const auto sizeBlock = [this](QGridLayout* layout, int row, const QString& text,
                                  QLineEdit* width, QLineEdit* height) {
        layout->addWidget(WrappedText(text, this), row, 0, 2, 1, Qt::AlignTop);
        layout->addWidget(new QLabel(tr("No more than:"), this), row, 1, Qt::AlignTop);
        auto* widthLabel = new QLabel(tr("Width"), this);
        auto* heightLabel = new QLabel(tr("Height"), this);
        widthLabel->setBuddy(width);
        heightLabel->setBuddy(height);
        layout->addWidget(widthLabel, row, 2);
        layout->addWidget(width, row, 3);
        layout->addWidget(heightLabel, row + 1, 2);
        layout->addWidget(height, row + 1, 3);
    };

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setColumnStretch(0, 1);
    sizeBlock(layout, 0,
              tr("Specify maximum size of thumbnails.\nA \"0\" value will be disable these "
                 "parameters."),
              m_editThumbWidth, m_editThumbHeight);
    layout->setRowMinimumHeight(2, 12);
    sizeBlock(layout, 3,
              tr("Specify maximum size of full-size images.\nA \"0\" value will be disable these "
                 "parameters"),
              m_editFullWidth, m_editFullHeight);
    layout->setRowMinimumHeight(5, 12);

    auto* format = new QGridLayout;
    auto* qualityLabel = new QLabel(tr("JPEG &quality"), this);
    qualityLabel->setBuddy(m_editQuality);
    format->addWidget(m_radioGif, 0, 0);
    format->addWidget(m_radioJpg, 1, 0);
    format->addWidget(m_editQuality, 1, 1);
    format->addWidget(qualityLabel, 1, 2);
    format->setColumnMinimumWidth(0, m_radioJpg->sizeHint().width() + 12);
    format->setColumnStretch(3, 1);
    layout->addWidget(new QLabel(tr("Save full-size images as:"), this), 6, 0, Qt::AlignTop);
    layout->addLayout(format, 6, 1, 1, 3);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line, 7, 0, 1, 4);
    layout->addWidget(WrappedText(tr("Filename Error Correction. This utility checks for any "
                                     "SPACES in the filenames of your images, which can be a "
                                     "problem on many webservers."),
                                  this),
                      8, 0, 1, 3);
    layout->addWidget(m_btnLaunch, 8, 3, Qt::AlignTop);
    layout->setRowStretch(9, 1);

    // clicked does not fire when UpdateData(FALSE) checks a button, so filling the page cannot
    // reset the quality.
    connect(m_radioGif, &QRadioButton::clicked, this, &CAlbumateImageSettings::OnGif);
    connect(m_radioJpg, &QRadioButton::clicked, this, &CAlbumateImageSettings::OnJpg);
    connect(m_btnLaunch, &QPushButton::clicked, this, &CAlbumateImageSettings::OnLaunch);
}

// The order of the radio buttons gives m_nFormat its values, GIF 0 and JPG 1. The range check
// directly follows the exchange of the field it belongs to: 100 passes, 101 fails.
bool CAlbumateImageSettings::DoDataExchange(CDataExchange& dx) {
    return DDX_Text(dx, m_editThumbWidth, m_nThumbWidth) &&
           DDX_Text(dx, m_editThumbHeight, m_nThumbHeight) &&
           DDX_Text(dx, m_editFullWidth, m_nFullWidth) &&
           DDX_Text(dx, m_editFullHeight, m_nFullHeight) &&
           DDX_Radio(dx, {m_radioGif, m_radioJpg}, m_nFormat) &&
           DDX_Text(dx, m_editQuality, m_nQuality) &&
           DDV_MinMaxUInt(dx, m_editQuality, m_nQuality, 0, 100);
}

BOOL CAlbumateImageSettings::OnInitDialog() {
    CPropertyPageExt::OnInitDialog();
    m_editQuality->setEnabled(m_nFormat != 0);
    // Keeps the member in line with the disabled field; OnSetActive pushes it to the screen.
    if (m_nFormat == 0)
        m_nQuality = 0;
    return TRUE;
}

BOOL CAlbumateImageSettings::OnSetActive() {
    // The settings are compared as text. This works for "/photos/" against "/photos" because the
    // folders page drops the trailing separator on Next.
    CAlbumateApp& app = CAlbumateApp::Get();
    // Publishing into the source folder keeps the pictures as they are.
    const bool convert = app.m_strSourceFolder != app.m_strDestFolder;
    for (QWidget* control :
         {static_cast<QWidget*>(m_radioGif), static_cast<QWidget*>(m_radioJpg),
          static_cast<QWidget*>(m_editFullWidth), static_cast<QWidget*>(m_editFullHeight)})
        control->setEnabled(convert);
    // The full-size limits stay 0 until OnWizardNext copies the fields, so leaving by Back leaves
    // them 0. The page's own members keep what was typed.
    app.m_nImageMaxWidth = 0;
    app.m_nImageMaxHeight = 0;
    m_editQuality->setEnabled(m_nFormat != 0);
    UpdateData(FALSE);
    return CPropertyPageExt::OnSetActive();
}

void CAlbumateImageSettings::OnGif() {
    // The pull comes first to save what was typed in the other fields, and the quality is set
    // after it because the pull would overwrite it. OnJpg follows the same order.
    UpdateData(TRUE);
    m_editQuality->setEnabled(false);
    m_nQuality = 0;
    UpdateData(FALSE);
}

void CAlbumateImageSettings::OnJpg() {
    UpdateData(TRUE);
    m_editQuality->setEnabled(true);
    // A click on JPG puts the default back even when JPG was already chosen, replacing a typed
    // quality.
    m_nQuality = kDefaultJpegQuality;
    UpdateData(FALSE);
}

// m_nFormat itself is not copied here; a click on GIF shows up in the settings as quality 0.
int CAlbumateImageSettings::OnWizardNext() {
    UpdateData(TRUE);
    CAlbumateApp& app = CAlbumateApp::Get();
    app.m_nImageMaxWidth = static_cast<int>(m_nFullWidth);
    app.m_nImageMaxHeight = static_cast<int>(m_nFullHeight);
    app.m_nThumbMaxWidth = static_cast<int>(m_nThumbWidth);
    app.m_nThumbMaxHeight = static_cast<int>(m_nThumbHeight);
    app.m_nJpegQuality = static_cast<int>(m_nQuality);
    return 0;
}

int CAlbumateImageSettings::OnWizardBack() {
    // Pulled so that the push in OnSetActive shows the same entries on return.
    UpdateData(TRUE);
    return 0;
}

void CAlbumateImageSettings::OnLaunch() {
    // Started without arguments, so the tool is not told the source folder.
    ShellStart(CAlbumateApp::Get().ProgramFolder() + QStringLiteral("/gapmender"));
}
