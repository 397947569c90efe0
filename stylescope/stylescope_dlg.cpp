// SPDX-License-Identifier: GPL-3.0-or-later
#include "stylescope/stylescope_dlg.h"

#include "engine/style_folders.h"
#include "gui/controls/image_preview_static.h"
#include "gui/desktop/about_box.h"
#include "stylescope/style_pictures.h"
#include "stylescope/stylescope_app.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// A picture's smallest size: screenshots of about 3:2 fill it. Pictures grow with the window.
constexpr QSize kPictureSize(180, 120);

// The parent given to the constructor owns the control through Qt's object tree, so nothing here
// deletes it. The name is read as Latin-1, which suits the plain ASCII names passed in.
CImagePreviewStatic* Picture(const char* name, QWidget* parent) {
    auto* picture = new CImagePreviewStatic(parent, CImagePreviewStatic::SilentOnFailure);
    picture->setObjectName(QLatin1String(name));
    picture->setMinimumSize(kPictureSize);
    picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return picture;
}

} // namespace

// The order matters here. The selection handlers are connected before the list is filled,
// FillStyleList keeps the selection model silent while it works, and the closing setCurrentItem is
// then the first change the handlers see, which loads the first pictures.
CStylescopeDlg::CStylescopeDlg(const QString& programFolder, QWidget* parent)
    : QDialog(parent),
      m_strProgramFolder(programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                 : programFolder),
      m_listStyles(new QTreeWidget(this)), m_wndPicture1(Picture("picture1", this)),
      m_wndPicture2(Picture("picture2", this)), m_wndPicture3(Picture("picture3", this)) {
    setWindowTitle(QStringLiteral("Galvista Stylescope"));
    setWindowIcon(StylescopeIcon());

    m_listStyles->setObjectName(QStringLiteral("styles"));
    m_listStyles->setRootIsDecorated(false);
    m_listStyles->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listStyles->setColumnCount(1);
    m_listStyles->header()->setStretchLastSection(true);
    // The width is measured in average characters of the dialog's font, so the column grows with
    // larger fonts.
    m_listStyles->setMinimumWidth(fontMetrics().averageCharWidth() * 22);
    m_listStyles->setAccessibleName(tr("Styles"));
    m_wndPicture1->setAccessibleName(tr("First preview of the style"));
    m_wndPicture2->setAccessibleName(tr("Second preview of the style"));
    m_wndPicture3->setAccessibleName(tr("Third preview of the style"));

    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    // The list spans the three picture rows, and the button takes a fourth row across both
    // columns. The stretch factors 1 and 2 share out the width at about a third for the list and
    // two thirds for the pictures.
    layout->addWidget(m_listStyles, 0, 0, 3, 1);
    layout->addWidget(m_wndPicture1, 0, 1);
    layout->addWidget(m_wndPicture2, 1, 1);
    layout->addWidget(m_wndPicture3, 2, 1);
    layout->addWidget(close, 3, 0, 1, 2, Qt::AlignHCenter);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 2);

    // Every item whose state changes reloads its pictures, the one left first and then the one
    // reached, so the last change decides what is shown.
    QItemSelectionModel* selection = m_listStyles->selectionModel();
    // Selection and current item can change separately, so both signals are handled. A move from
    // row 0 to row 2 ends on row 2 in either handler, whichever runs last. A Ctrl+click that only
    // deselects reloads the row left, so its pictures stay.
    connect(selection, &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                for (const QModelIndex& index : deselected.indexes())
                    OnItemChangedStyles(index.row());
                for (const QModelIndex& index : selected.indexes())
                    OnItemChangedStyles(index.row());
            });
    connect(selection, &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                // Either index can be invalid: before the first item becomes current there is no
                // previous one.
                if (previous.isValid())
                    OnItemChangedStyles(previous.row());
                if (current.isValid())
                    OnItemChangedStyles(current.row());
            });
    AddAboutEntry(this, tr("&About Stylescope..."), [this] { OnAbout(); });

    // The first style starts selected, its pictures shown with it.
    if (FillStyleList() > 0)
        m_listStyles->setCurrentItem(m_listStyles->topLevelItem(0));
}

// The blocker keeps clearing and refilling from loading pictures, and it is released on return. No
// item is made current here, so the caller does that. The result leaves out the placeholder row,
// so 0 means there is no style to select.
int CStylescopeDlg::FillStyleList() {
    const QSignalBlocker block(m_listStyles->selectionModel());
    m_listStyles->clear();
    m_listStyles->setHeaderLabels({tr("Styles")});
    int count = 0;
    for (const CStyleFolder& style :
         ListStyles(QFile::encodeName(m_strProgramFolder).toStdString())) {
        auto* item =
            new QTreeWidgetItem(m_listStyles, {QFile::decodeName(style.m_strName.c_str())});
        item->setData(0, Qt::UserRole, count++);
    }
    if (count == 0)
        new QTreeWidgetItem(m_listStyles, {QString::fromLatin1(g_strStylesNotFoundItem)});
    return count;
}

// The items are all top-level, so a model row is also the index of its item. An index out of range
// gives null and changes nothing.
void CStylescopeDlg::OnItemChangedStyles(int index) {
    if (const QTreeWidgetItem* item = m_listStyles->topLevelItem(index))
        ShowStylePictures(item->text(0));
}

// The shown name is turned back into file name bytes before the search, the reverse of the
// decoding in FillStyleList. When nothing is found, the controls keep the pictures they had.
void CStylescopeDlg::ShowStylePictures(const QString& name) {
    const auto pictures = FindStylePictures(QFile::encodeName(m_strProgramFolder).toStdString(),
                                            QFile::encodeName(name).toStdString());
    if (!pictures)
        return;
    CImagePreviewStatic* controls[] = {m_wndPicture1, m_wndPicture2, m_wndPicture3};
    // The result's size drives the loop, so FindStylePictures must not return more entries than
    // the three controls.
    for (std::size_t i = 0; i < pictures->size(); ++i)
        controls[i]->SetImage(QFile::decodeName((*pictures)[i].c_str()));
}

void CStylescopeDlg::OnAbout() {
    ShowAboutBox(this, tr("About Stylescope"), StylescopeIcon(),
                 {QStringLiteral("Stylescope Version 1.0")});
}
