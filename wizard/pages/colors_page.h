// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 4: background colour, text colour and an optional background image, shown on a live
// sample. Not remembered between program runs.

#include "gui/sheet/property_page_ext.h"

class CColorSampleStatic;
class QCheckBox;
class QLineEdit;
class QPushButton;

inline constexpr char g_strBackgroundMissing[] =
    "Background file is not exist. Input path to background image (press \"Browse\" button) or "
    "unselect \"Use background image\" checkbox.";
// The file dialog's three entries, the first chosen at the start, and after them the pictures
// that browsers show (the background is shown by the browser, never converted).
inline constexpr char g_strBackgroundFilter[] =
    "Backgroud files (*.gif *.jpg);;GIF Files (*.GIF);;Jpeg Files (*.JPG);;"
    "Web pictures (*.png *.webp *.avif)";

class CAlbumateColors : public CPropertyPageExt {
    Q_OBJECT

  public:
    explicit CAlbumateColors(QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    int OnWizardNext() override;

    BOOL m_bUseBkgnd = FALSE;
    QString m_strBkgndPath;

    CColorSampleStatic* m_wndSample;
    QPushButton* m_btnTextColor;
    QPushButton* m_btnBkgndColor;
    QCheckBox* m_checkUseBkgnd;
    QLineEdit* m_editBkgndPath;
    QPushButton* m_btnBrowse;

  protected:
    bool DoDataExchange(CDataExchange& dx) override;

  private:
    void OnUseBkgnd();
    void OnBkgndColor();
    void OnTextColor();
    void OnBrowse();
    void EnableBkgndPath(bool enable);
};
