// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Add text tool": edits the reusable texts that the captions page's "+" menus offer. Texts
// can be added and changed, not deleted; OK stores them all, Cancel nothing.

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;
class QListWidget;
class QPushButton;

inline constexpr char g_strNewText[] = "New text";

class CAddTextToolDlg : public QDialog {
    Q_OBJECT

  public:
    explicit CAddTextToolDlg(QWidget* parent = nullptr);

    int DoModal() { return exec(); }

    QListWidget* m_listTexts;
    QLineEdit* m_editText;
    QPushButton* m_btnAddNew;
    QDialogButtonBox* m_buttons;

  public slots:
    // OK: the listed texts become the stored texts.
    void accept() override;

  private:
    void OnInitDialog();
    void OnSelChange();
    void OnEditChange();
    void OnAddNew();
    // The selected row, -1 when none.
    int SelectedRow() const;
};
