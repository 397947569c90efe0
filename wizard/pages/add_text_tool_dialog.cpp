// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/add_text_tool_dialog.h"

#include "wizard/albumate_app.h"
#include "wizard/pages/stored_texts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// Edits the stored texts in a list widget that serves as the working copy: it is filled from the
// store as the dialog is built, and written back only by accept. The edit box and the selected row
// mirror each other, so selecting a row loads the box and typing changes the row. With no row
// selected the box just holds the text for the next new row.
CAddTextToolDlg::CAddTextToolDlg(QWidget* parent)
    : QDialog(parent), m_listTexts(new QListWidget(this)), m_editText(new QLineEdit(this)),
      m_btnAddNew(new QPushButton(tr("&Add new"), this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setWindowTitle(tr("Add text tool"));
    setObjectName(QStringLiteral("addTextToolDialog"));
    m_listTexts->setObjectName(QStringLiteral("textList"));
    m_editText->setObjectName(QStringLiteral("textEdit"));
    m_btnAddNew->setObjectName(QStringLiteral("addNewButton"));
    m_listTexts->setAccessibleName(tr("Stored texts"));
    m_editText->setAccessibleName(tr("Text"));
    m_listTexts->setSelectionMode(QAbstractItemView::SingleSelection);
    // Enter in the text box is OK, as the dialog's default button.
    m_btnAddNew->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_listTexts, 0, 0, 1, 2);
    layout->addWidget(m_editText, 1, 0);
    layout->addWidget(m_btnAddNew, 1, 1);
    layout->addWidget(m_buttons, 2, 0, 1, 2);
    layout->setRowStretch(0, 1);
    layout->setColumnStretch(0, 1);
    setTabOrder(m_listTexts, m_editText);
    setTabOrder(m_editText, m_btnAddNew);
    setTabOrder(m_btnAddNew, m_buttons);
    m_listTexts->setFocus(); // the first control, as the dialog opens

    connect(m_listTexts, &QListWidget::itemSelectionChanged, this, &CAddTextToolDlg::OnSelChange);
    connect(m_editText, &QLineEdit::textChanged, this, &CAddTextToolDlg::OnEditChange);
    connect(m_btnAddNew, &QPushButton::clicked, this, &CAddTextToolDlg::OnAddNew);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CAddTextToolDlg::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CAddTextToolDlg::reject);
    OnInitDialog();
}

void CAddTextToolDlg::OnInitDialog() {
    for (const CStoredText& text : ReadStoredTexts(CAlbumateApp::Get()))
        m_listTexts->addItem(text.m_strText);
}

// Goes by the selection and not the current row, since a list can have a current row with nothing
// selected.
int CAddTextToolDlg::SelectedRow() const {
    const QList<QListWidgetItem*> selected = m_listTexts->selectedItems();
    return selected.isEmpty() ? -1 : m_listTexts->row(selected.first());
}

void CAddTextToolDlg::OnSelChange() {
    const int row = SelectedRow();
    // This sets off OnEditChange, which writes the same text back to the same row. That does not
    // alter the selection, so the exchange ends there.
    if (row >= 0)
        m_editText->setText(m_listTexts->item(row)->text());
}

void CAddTextToolDlg::OnEditChange() {
    // Typing while a row is selected edits that row's text.
    const int row = SelectedRow();
    if (row >= 0)
        m_listTexts->item(row)->setText(m_editText->text());
}

void CAddTextToolDlg::OnAddNew() {
    QString text = m_editText->text();
    if (text.isEmpty())
        text = QString::fromLatin1(g_strNewText);
    m_listTexts->addItem(text);
    // The new row must be selected before the box is filled. If row 1 is selected and empty, the
    // new row gets the default text; filling the box first would put that text into row 1 as well.
    m_listTexts->setCurrentRow(m_listTexts->count() - 1, QItemSelectionModel::ClearAndSelect);
    m_editText->setText(text);
}

// Gathers the texts in row order, empty ones included, and stores them before the dialog closes.
void CAddTextToolDlg::accept() {
    QStringList texts;
    for (int row = 0; row < m_listTexts->count(); ++row)
        texts.append(m_listTexts->item(row)->text());
    WriteStoredTexts(CAlbumateApp::Get(), texts);
    QDialog::accept();
}
