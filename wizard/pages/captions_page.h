// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 7: the order, captions and tooltips of the pictures. The list is the working copy of
// the sheet's image list and of the captions while the page is active; leaving the page by
// Back or Next writes the captions into the destination's "_comments.txt" and reads them back
// into the sheet's maps, which the run uses.

#include "gui/sheet/property_page_ext.h"
#include "wizard/pages/captions_model.h"

#include <QMetaType>
#include <string>

class CBitmapButton;
class CImagePreviewStatic;
class CLimitedTextEdit;
class QComboBox;
class QPushButton;
class QTreeView;

inline constexpr int g_nCaptionMaxChars = 256;
inline constexpr char g_strLastFileNotRemoved[] = "Last file can not be removed";

// What an entry of a "+" menu does. Every entry carries its own command, so a stored text,
// whatever its number, can never run one of the fixed commands.
enum class ETextMenuCommand { kInsertText, kAddNewText, kApplyToAll, kApplyToEmpty, kClearAll };
struct CTextMenuEntry {
    ETextMenuCommand m_eCommand = ETextMenuCommand::kInsertText;
    int m_nText = -1; // the stored text's number, for kInsertText
};
Q_DECLARE_METATYPE(CTextMenuEntry)

class CAlbumateImageSentence : public CPropertyPageExt {
    Q_OBJECT

  public:
    // The caption box or the tooltip box, with its list column and its "+" menu.
    enum ESide { kCaptionSide, kTooltipSide };

    explicit CAlbumateImageSentence(QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    int OnWizardBack() override;
    int OnWizardNext() override;

    // The list's texts into the maps and the maps into the file; once the file is written the
    // maps are emptied. False when the file cannot be written.
    bool SaveComments();
    // The file's records into the maps.
    void LoadComments();

    QString m_strCaption;
    // The source folder the list was last built from.
    std::string m_strScannedFolder;

    CCaptionsModel* m_pImagesModel;
    QTreeView* m_listImages;
    CImagePreviewStatic* m_wndPreview;
    CLimitedTextEdit* m_editCaption;
    CLimitedTextEdit* m_editTooltip;
    CBitmapButton* m_btnMoveUp;
    CBitmapButton* m_btnMoveDown;
    CBitmapButton* m_btnGoHead;
    CBitmapButton* m_btnGoTail;
    CBitmapButton* m_btnRemove;
    QPushButton* m_btnCaptionTexts;
    QPushButton* m_btnTooltipTexts;
    // By name or by date taken; choosing reorders the list and is remembered.
    QComboBox* m_comboOrder;

  protected:
    bool DoDataExchange(CDataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The list top left, the preview with its buttons top right, the boxes below the list.
    void LayOutControls();
    void OnItemChanged();
    void OnBoxChanged(ESide side);
    void OnMoveUp();
    void OnMoveDown();
    void OnGoHead();
    void OnGoTail();
    void OnRemove();
    void OnTextsButton(ESide side);
    void OnTextMenuCommand(ESide side, const CTextMenuEntry& entry);
    void OnOrderChosen(int index);

    // Selects, focuses and shows row r.
    void SelectRow(int r);
    int FocusedRow() const;
    CLimitedTextEdit* Box(ESide side) const;
    static int Column(ESide side);
    // The number column as wide as the largest number.
    void FitNumberColumn();
    // The date column after the names, as wide as a date; the other columns share the rest of
    // the list's width.
    void FitColumns();

    // Set while the page rebuilds or rearranges the list, when its notifications mean nothing.
    bool m_bUpdatingList = false;
};
