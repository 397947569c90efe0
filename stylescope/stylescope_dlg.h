// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stylescope's dialog: the styles beside the program and up to three preview pictures of the
// one chosen.

#include <QDialog>
#include <QString>

class CImagePreviewStatic;
class QTreeWidget;

inline constexpr char g_strStylesNotFoundItem[] = "Styles not found";

class CStylescopeDlg : public QDialog {
    Q_OBJECT

  public:
    // programFolder: where the styles and the picture folders are; empty for the folder of
    // the running program.
    explicit CStylescopeDlg(const QString& programFolder = {}, QWidget* parent = nullptr);

    // Lists the styles; the number listed.
    int FillStyleList();
    // Shows the pictures whose names hold the style's shown name.
    void ShowStylePictures(const QString& name);

  private:
    void OnItemChangedStyles(int index);
    void OnAbout();

    QString m_strProgramFolder;
    QTreeWidget* m_listStyles;
    CImagePreviewStatic* m_wndPicture1;
    CImagePreviewStatic* m_wndPicture2;
    CImagePreviewStatic* m_wndPicture3;
};
