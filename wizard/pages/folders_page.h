// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 2: the source folder and the destination folder, remembered in the profile; the
// destination can follow the source ("Use original source. ").

#include "gui/sheet/property_page_ext.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

inline constexpr char g_strSourceNotFound[] =
    "Source folder is not found. Please enter correct path to your source folder with images.";
inline constexpr char g_strCreateDestination[] =
    "Destination folder is not found. Want you create specified folder?";

class CAlbumateAddresses : public CPropertyPageExt {
    Q_OBJECT

  public:
    explicit CAlbumateAddresses(QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;

    QString m_strSrc;
    QString m_strDst;
    BOOL m_bUseSource = FALSE;
    BOOL m_bAlbums = FALSE;

    QLineEdit* m_editSource;
    QLineEdit* m_editDest;
    QCheckBox* m_checkUseSource;
    QCheckBox* m_checkAlbums;
    QPushButton* m_btnBrowseSource;
    QPushButton* m_btnBrowseDest;

  protected:
    bool DoDataExchange(CDataExchange& dx) override;

  private:
    void OnDestChanged();
    void OnSourceChanged();
    void OnUseSource();
    void OnBrowseSource();
    void OnBrowseDest();
    // Back and Next while both fields hold at least two characters, Back otherwise.
    void ApplyNextRule();
    void ShowDestEditable(bool editable);
    void StoreProfile();
};
