// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/style_page.h"

#include "engine/style_folders.h"
#include "gui/desktop/desktop_shell.h"
#include "wizard/albumate_app.h"
#include "wizard/albumate_sheet.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

// Lists the style folders and records the chosen one in the application object, from which
// View/Edit reads it. ScanStyles fills the list and m_arrStylePaths in step, so a row number is
// also the index of its path, and app.m_nStyleCount tells real styles from the placeholder row.
// Each change of selection or focus goes through OnItemChanged, which stores the style, sets the
// buttons and presets the background image. OnSetActive stores the selected style again but leaves
// the background alone.
CAlbumateSecond::CAlbumateSecond(QWidget* parent)
    : CPropertyPageExt(parent), m_listStyles(new QTreeWidget(this)),
      m_btnViewEdit(new QPushButton(tr("&View/Edit"), this)),
      m_btnPreview(new QPushButton(tr("&Preview"), this)) {
    m_listStyles->setRootIsDecorated(false);
    m_listStyles->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listStyles->setColumnCount(1);
    m_listStyles->setAccessibleName(tr("Styles"));

    auto* hint = new QLabel(tr("Choose a style folder containing resources for this publication. "
                               "Information for creating your own styles is contained in the "
                               "help file."),
                            this);
    hint->setWordWrap(true);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_listStyles, 0, 0, 1, 3);
    layout->addWidget(hint, 1, 0);
    layout->addWidget(m_btnViewEdit, 1, 1, Qt::AlignTop);
    layout->addWidget(m_btnPreview, 1, 2, Qt::AlignTop);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(0, 1);

    // One click can raise both signals. Each handler reports the reached row last, and the last
    // call decides: going from row 0 to row 2 calls OnItemChanged(0), then OnItemChanged(2), and
    // style 2 stays chosen.
    QItemSelectionModel* selection = m_listStyles->selectionModel();
    // Every item whose state changes is reported: the one left first, then the one reached.
    connect(selection, &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                for (const QModelIndex& index : deselected.indexes())
                    OnItemChanged(index.row());
                for (const QModelIndex& index : selected.indexes())
                    OnItemChanged(index.row());
            });
    connect(selection, &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                if (previous.isValid())
                    OnItemChanged(previous.row());
                if (current.isValid())
                    OnItemChanged(current.row());
            });
    connect(m_listStyles, &QTreeWidget::itemDoubleClicked, this, &CAlbumateSecond::OnDoubleClick);
    connect(m_btnViewEdit, &QPushButton::clicked, this, &CAlbumateSecond::OnViewEdit);
    connect(m_btnPreview, &QPushButton::clicked, this, &CAlbumateSecond::OnPreview);
}

BOOL CAlbumateSecond::OnInitDialog() {
    CPropertyPageExt::OnInitDialog();
    const int count = ScanStyles();
    // Without a style there is nothing to go on with, so only Back is offered.
    GetSheet()->SetWizardButtons(count == 0 ? PSWIZB_BACK : PSWIZB_BACK | PSWIZB_NEXT);
    return TRUE;
}

int CAlbumateSecond::ScanStyles() {
    CAlbumateApp& app = CAlbumateApp::Get();
    app.m_nStyleCount = 0;
    // Selection changes during the refill must not reach OnItemChanged, which would overwrite the
    // chosen style and its background while the list is incomplete.
    const QSignalBlocker block(m_listStyles->selectionModel());
    m_listStyles->clear();
    m_arrStylePaths.clear();
    m_listStyles->setHeaderLabels({tr("Styles")});
    for (const CStyleFolder& style : ListStyles(app.ProgramFolder().toStdString())) {
        m_arrStylePaths.append(FromSetting(style.m_strPath));
        auto* item = new QTreeWidgetItem(m_listStyles, {FromSetting(style.m_strName)});
        // The count before the increment is the row number: the first style gets 0, and after
        // three styles the count is 3.
        item->setData(0, Qt::UserRole, app.m_nStyleCount);
        ++app.m_nStyleCount;
    }
    // The placeholder takes row 0 while the count stays 0, so the range checks elsewhere treat it
    // as no style.
    if (app.m_nStyleCount == 0)
        new QTreeWidgetItem(m_listStyles, {QString::fromLatin1(g_strStylesNotFound)});
    return app.m_nStyleCount;
}

void CAlbumateSecond::OnItemChanged(int index) {
    CAlbumateApp& app = CAlbumateApp::Get();
    // With three styles, rows 0 to 2 pass. The placeholder row fails, as 0 < 0 is false, and the
    // stored index and folder then keep their earlier values.
    if (index >= 0 && index < app.m_nStyleCount) {
        GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        app.m_nStyleIndex = index;
        app.m_strStyleFolder = ToSetting(m_arrStylePaths[index]);
        m_btnViewEdit->setEnabled(true);
    } else {
        GetSheet()->SetWizardButtons(PSWIZB_BACK);
        m_btnViewEdit->setEnabled(false);
    }
    // Looks in the stored folder, whichever branch ran. Each call sets the background use anew,
    // replacing a choice made before.
    const std::string background = FindStyleBackground(app.m_strStyleFolder);
    if (!background.empty()) {
        app.m_strBkgndImage = background;
        app.m_bUseBkgndImage = TRUE;
    } else {
        // Only the flag is cleared; m_strBkgndImage keeps its last path, so the flag must be
        // checked before the path is used.
        app.m_bUseBkgndImage = FALSE;
    }
}

BOOL CAlbumateSecond::OnSetActive() {
    CAlbumateApp& app = CAlbumateApp::Get();
    const QList<QTreeWidgetItem*> selected = m_listStyles->selectedItems();
    // With nothing selected the index is -1, which the check below handles like the placeholder
    // row.
    const int index = selected.isEmpty() ? -1 : m_listStyles->indexOfTopLevelItem(selected.first());
    if (index < 0 || index >= app.m_nStyleCount) {
        GetSheet()->SetWizardButtons(PSWIZB_BACK);
        m_btnViewEdit->setEnabled(false);
    } else {
        // Does not go through OnItemChanged, so coming back to this page keeps the background
        // settings as they are.
        GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        app.m_nStyleIndex = index;
        app.m_strStyleFolder = ToSetting(m_arrStylePaths[index]);
        m_btnViewEdit->setEnabled(true);
    }
    return CPropertyPageExt::OnSetActive();
}

int CAlbumateSecond::OnWizardNext() {
    UpdateData(TRUE);
    return 0;
}

void CAlbumateSecond::OnDoubleClick() {
    // Only a listed style leads on: without one the run would have no style to publish.
    const QList<QTreeWidgetItem*> selected = m_listStyles->selectedItems();
    const int index = selected.isEmpty() ? -1 : m_listStyles->indexOfTopLevelItem(selected.first());
    // Also catches a double click on the placeholder: its row 0 is not below a count of 0.
    if (index < 0 || index >= CAlbumateApp::Get().m_nStyleCount)
        return;
    GetSheet()->SetActivePage(kPageFolders);
}

void CAlbumateSecond::OnViewEdit() {
    // Opens the folder last stored in the application object, not one read from the list.
    ShellOpen(FromSetting(CAlbumateApp::Get().m_strStyleFolder));
}

void CAlbumateSecond::OnPreview() {
    // The viewer is started without arguments, so it is not told which style is selected here.
    ShellStart(CAlbumateApp::Get().ProgramFolder() + QStringLiteral("/stylescope"));
}
