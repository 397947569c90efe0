// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 3: the title of every page, the small text on every page and the cover text, kept in
// the profile.

#include "gui/sheet/property_page_ext.h"

class CLimitedTextEdit;
class QLineEdit;

inline constexpr int g_nTitleMaxChars = 128;
inline constexpr int g_nNameMaxChars = 256;
inline constexpr int g_nCommentaryMaxChars = 1024;

class CAlbumateTitles : public CPropertyPageExt {
    Q_OBJECT

  public:
    explicit CAlbumateTitles(QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;

    QString m_strTitleText;
    QString m_strNameText;
    QString m_strCommentaryText;

    QLineEdit* m_editTitle;
    QLineEdit* m_editName;
    CLimitedTextEdit* m_editCommentary;

  protected:
    bool DoDataExchange(CDataExchange& dx) override;

  private:
    int StoreAndLeave();
};
