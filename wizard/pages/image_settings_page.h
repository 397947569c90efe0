// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 5: the largest thumbnail and full-size picture, the full-size format (GIF, or JPEG with
// a quality) and the file name cleaner.

#include "engine/publication_defaults.h"
#include "gui/sheet/property_page_ext.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

class CAlbumateImageSettings : public CPropertyPageExt {
    Q_OBJECT

  public:
    explicit CAlbumateImageSettings(QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;

    unsigned m_nThumbWidth = kDefaultThumbMaxWidth;
    unsigned m_nThumbHeight = kDefaultThumbMaxHeight;
    unsigned m_nFullWidth = kDefaultImageMaxWidth;
    unsigned m_nFullHeight = kDefaultImageMaxHeight;
    int m_nFormat = 1; // 0: "GIF files", 1: "JPG files"
    unsigned m_nQuality = kDefaultJpegQuality;

    QLineEdit* m_editThumbWidth;
    QLineEdit* m_editThumbHeight;
    QLineEdit* m_editFullWidth;
    QLineEdit* m_editFullHeight;
    QRadioButton* m_radioGif;
    QRadioButton* m_radioJpg;
    QLineEdit* m_editQuality;
    QPushButton* m_btnLaunch;

  protected:
    bool DoDataExchange(CDataExchange& dx) override;

  private:
    void OnGif();
    void OnJpg();
    void OnLaunch();
};
