// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A multi-line edit box as the wizard's pages use it: typed and pasted input stops at a
// length limit (text set by the program may pass it, and is then caught when the page is
// left), Ctrl+Enter types a line break and a plain Enter presses the wizard's default button.

#include <QPlainTextEdit>

class CLimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT

  public:
    // maxChars 0: no limit.
    explicit CLimitedTextEdit(int maxChars, QWidget* parent = nullptr);

    int MaxChars() const { return m_nMaxChars; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    // Whether the text replacing the selection stays within the limit.
    bool Fits(const QString& inserted) const;
    static qsizetype StoredLength(const QString& text);

    int m_nMaxChars;
};
