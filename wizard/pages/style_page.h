// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 1: the styles found beside the program; picking one sets the style folder and presets
// the background image from it.

#include "gui/sheet/property_page_ext.h"

#include <QStringList>

class QPushButton;
class QTreeWidget;

inline constexpr char g_strStylesNotFound[] = "Styles not found";

class CAlbumateSecond : public CPropertyPageExt {
    Q_OBJECT

  public:
    explicit CAlbumateSecond(QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    int OnWizardNext() override;

    // Fills the list and m_arrStylePaths; returns the number of styles.
    int ScanStyles();

    QStringList m_arrStylePaths; // item i of the list is entry i
    QTreeWidget* m_listStyles;
    QPushButton* m_btnViewEdit;
    QPushButton* m_btnPreview;

  private:
    // A change of an item's state (selection or focus) in the list.
    void OnItemChanged(int index);
    void OnDoubleClick();
    void OnViewEdit();
    void OnPreview();
};
