// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/captions_page.h"

#include "engine/comments_file.h"
#include "engine/image_entry.h"
#include "gui/controls/bitmap_button.h"
#include "gui/controls/image_preview_static.h"
#include "gui/controls/thumbnail_cache.h"
#include "gui/desktop/message_box.h"
#include "gui/sheet/limited_text_edit.h"
#include "gui/sheet/wait_cursor.h"
#include "platform/files/fs_paths.h"
#include "wizard/albumate_app.h"
#include "wizard/albumate_sheet.h"
#include "wizard/pages/add_text_tool_dialog.h"
#include "wizard/pages/stored_texts.h"

#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kNumberColumnMinWidth = 30;
// The share of the list's width (beside the numbers and dates) the names and their pictures
// take; the caption and tooltip columns share the rest.
constexpr double kFileNameShare = 0.5;
// The small pictures beside the names, in lines of text.
constexpr double kThumbnailLines = 1.6;
// Lines of text the caption and tooltip boxes show.
constexpr int kBoxLines = 3;
// The order chosen, as the profile keeps it: "name" or "date".
const QString kOrderSection = QStringLiteral("Sentence");
const QString kOrderKey = QStringLiteral("Order");
// The order box's entries, in this order.
constexpr EPictureOrder kOrders[] = {EPictureOrder::kName, EPictureOrder::kDate};

// Cells and maps hold CR LF line breaks; the boxes hold "\n".
QString ToBoxText(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString FromBoxText(QString text) {
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// Sets a flag for the life of a scope.
class CFlagScope {
  public:
    explicit CFlagScope(bool& flag) : m_rFlag(flag) { m_rFlag = true; }
    ~CFlagScope() { m_rFlag = false; }
    CFlagScope(const CFlagScope&) = delete;
    CFlagScope& operator=(const CFlagScope&) = delete;

  private:
    bool& m_rFlag;
};

// File names lose their middle, where a camera's numbering is, and keep their ends; captions and
// tooltips lose their ends.
class CCaptionsDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode =
            index.column() == kColumnFileName ? Qt::ElideMiddle : Qt::ElideRight;
    }

    // Every row as high as a picture, whichever columns the list measures its rows by.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), option.decorationSize.height() + 2));
        return size;
    }
};

// Column titles too narrow for their text end in an ellipsis instead of being cut.
class CElidingHeader : public QHeaderView {
  public:
    using QHeaderView::QHeaderView;

  protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
        option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight,
                                                      sectionSize(logicalIndex) - 2 * margin);
    }
};

} // namespace

CAlbumateImageSentence::CAlbumateImageSentence(QWidget* parent)
    : CPropertyPageExt(parent), m_pImagesModel(new CCaptionsModel(this)),
      m_listImages(new QTreeView(this)), m_wndPreview(new CImagePreviewStatic(this)),
      m_editCaption(new CLimitedTextEdit(g_nCaptionMaxChars, this)),
      m_editTooltip(new CLimitedTextEdit(0, this)),
      m_btnMoveUp(new CBitmapButton(QStringLiteral("buttons/move_up"), tr("Move Up"), this)),
      m_btnMoveDown(new CBitmapButton(QStringLiteral("buttons/move_down"), tr("Move Down"), this)),
      m_btnGoHead(new CBitmapButton(QStringLiteral("buttons/go_head"), tr("Go to head"), this)),
      m_btnGoTail(new CBitmapButton(QStringLiteral("buttons/go_tail"), tr("Go to tail"), this)),
      m_btnRemove(new CBitmapButton(QStringLiteral("buttons/remove"), tr("Remove"), this)),
      m_btnCaptionTexts(new QPushButton(QStringLiteral("+"), this)),
      m_btnTooltipTexts(new QPushButton(QStringLiteral("+"), this)),
      m_comboOrder(new QComboBox(this)) {
    m_listImages->setObjectName(QStringLiteral("imageList"));
    m_wndPreview->setObjectName(QStringLiteral("imagePreview"));
    m_editCaption->setObjectName(QStringLiteral("captionEdit"));
    m_editTooltip->setObjectName(QStringLiteral("tooltipEdit"));
    m_btnMoveUp->setObjectName(QStringLiteral("moveUpButton"));
    m_btnMoveDown->setObjectName(QStringLiteral("moveDownButton"));
    m_btnGoHead->setObjectName(QStringLiteral("goHeadButton"));
    m_btnGoTail->setObjectName(QStringLiteral("goTailButton"));
    m_btnRemove->setObjectName(QStringLiteral("removeButton"));
    m_btnCaptionTexts->setObjectName(QStringLiteral("captionTextsButton"));
    m_btnTooltipTexts->setObjectName(QStringLiteral("tooltipTextsButton"));
    m_comboOrder->setObjectName(QStringLiteral("orderBox"));
    m_comboOrder->addItem(tr("by name"));
    m_comboOrder->addItem(tr("by date taken"));
    m_comboOrder->setAccessibleName(tr("Order of the pictures"));
    m_comboOrder->setToolTip(tr("By file name, or by the date each picture was taken (the "
                                "file's time for a picture that does not tell)"));

    m_listImages->setAccessibleName(tr("Source images"));
    m_listImages->setModel(m_pImagesModel);
    m_listImages->setHeader(new CElidingHeader(Qt::Horizontal, m_listImages));
    m_listImages->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_listImages->setRootIsDecorated(false);
    m_listImages->setItemsExpandable(false);
    // Every row is as high as the first, so thousands of rows lay out and scroll without
    // measuring.
    m_listImages->setUniformRowHeights(true);
    m_listImages->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listImages->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listImages->setAllColumnsShowFocus(true);
    m_listImages->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listImages->setItemDelegate(new CCaptionsDelegate(m_listImages));
    m_listImages->header()->setSectionsMovable(false);
    m_listImages->header()->setStretchLastSection(false);
    // The columns share the list's width: nothing hides beyond a horizontal scroll.
    m_listImages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Its viewport: narrower also when the vertical scroll bar appears.
    m_listImages->viewport()->installEventFilter(this);
    // A picture is moved by dragging its row to another place.
    m_listImages->setDragEnabled(true);
    m_listImages->setAcceptDrops(true);
    m_listImages->setDropIndicatorShown(true);
    m_listImages->setDragDropMode(QAbstractItemView::InternalMove);
    m_listImages->setDefaultDropAction(Qt::MoveAction);
    const int thumbnail = qRound(kThumbnailLines * m_listImages->fontMetrics().height());
    m_listImages->setIconSize(QSize(thumbnail, thumbnail));
    m_pImagesModel->SetThumbnails(
        new CThumbnailCache(QSize(thumbnail, thumbnail), devicePixelRatioF(), this));
    // Alt+Up and Alt+Down move the picture as the buttons do, wherever the focus is on the page.
    const auto addShortcut = [this](QKeyCombination keys, void (CAlbumateImageSentence::*move)()) {
        auto* shortcut = new QShortcut(QKeySequence(keys), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, move);
    };
    addShortcut(Qt::ALT | Qt::Key_Up, &CAlbumateImageSentence::OnMoveUp);
    addShortcut(Qt::ALT | Qt::Key_Down, &CAlbumateImageSentence::OnMoveDown);

    LayOutControls();

    QItemSelectionModel* selection = m_listImages->selectionModel();
    connect(selection, &QItemSelectionModel::currentChanged, this,
            &CAlbumateImageSentence::OnItemChanged);
    connect(selection, &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                // A row selected without the current row moving (as assistive technology
                // selects) becomes current, as a click makes it, so typing goes to it.
                const QModelIndexList rows = selected.indexes();
                if (!m_bUpdatingList && !rows.isEmpty() && rows.first().row() != FocusedRow())
                    m_listImages->selectionModel()->setCurrentIndex(rows.first(),
                                                                    QItemSelectionModel::NoUpdate);
                else
                    OnItemChanged();
            });
    connect(m_editCaption, &QPlainTextEdit::textChanged, this,
            [this] { OnBoxChanged(kCaptionSide); });
    connect(m_editTooltip, &QPlainTextEdit::textChanged, this,
            [this] { OnBoxChanged(kTooltipSide); });
    connect(m_btnMoveUp, &QAbstractButton::clicked, this, &CAlbumateImageSentence::OnMoveUp);
    connect(m_btnMoveDown, &QAbstractButton::clicked, this, &CAlbumateImageSentence::OnMoveDown);
    connect(m_btnGoHead, &QAbstractButton::clicked, this, &CAlbumateImageSentence::OnGoHead);
    connect(m_btnGoTail, &QAbstractButton::clicked, this, &CAlbumateImageSentence::OnGoTail);
    connect(m_btnRemove, &QAbstractButton::clicked, this, &CAlbumateImageSentence::OnRemove);
    connect(m_btnCaptionTexts, &QPushButton::clicked, this,
            [this] { OnTextsButton(kCaptionSide); });
    connect(m_btnTooltipTexts, &QPushButton::clicked, this,
            [this] { OnTextsButton(kTooltipSide); });
    connect(m_comboOrder, &QComboBox::activated, this, &CAlbumateImageSentence::OnOrderChosen);
}

void CAlbumateImageSentence::LayOutControls() {
    m_wndPreview->setAccessibleName(tr("Preview"));
    m_wndPreview->setMinimumSize(160, 100);
    m_wndPreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    for (CLimitedTextEdit* box : {m_editCaption, m_editTooltip}) {
        const QFontMetrics metrics(box->font());
        const int frame =
            2 * (box->frameWidth() + static_cast<int>(box->document()->documentMargin()));
        box->setFixedHeight(kBoxLines * metrics.lineSpacing() + frame);
    }
    m_editCaption->setAccessibleName(tr("Caption of image"));
    m_editTooltip->setAccessibleName(tr("Thumbnails' tooltip"));
    for (QPushButton* button : {m_btnCaptionTexts, m_btnTooltipTexts}) {
        // Enter in a box must reach the wizard's Next, not a "+" that had the focus before.
        button->setAutoDefault(false);
        const int height = button->sizeHint().height();
        button->setFixedSize(
            std::max(height, button->fontMetrics().horizontalAdvance(QStringLiteral("+")) + 12),
            height);
    }
    m_btnCaptionTexts->setAccessibleName(tr("Texts for the caption"));
    m_btnCaptionTexts->setToolTip(tr("Texts for the caption"));
    m_btnTooltipTexts->setAccessibleName(tr("Texts for the tooltip"));
    m_btnTooltipTexts->setToolTip(tr("Texts for the tooltip"));

    auto* hint = new QLabel(tr("Use a Ctrl+Exter keys for strung break"), this);
    hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* captionLabel = new QLabel(tr("&Caption of image:"), this);
    captionLabel->setBuddy(m_editCaption);
    auto* tooltipLabel = new QLabel(tr("Thumbnails' &tooltip:"), this);
    tooltipLabel->setBuddy(m_editTooltip);
    // Each label on the line of its box's first line of text.
    const int textTop =
        m_editCaption->frameWidth() + static_cast<int>(m_editCaption->document()->documentMargin());
    for (QLabel* label : {captionLabel, tooltipLabel})
        label->setContentsMargins(0, textTop, 0, 0);

    // The five buttons span the preview's width, as one row under it.
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    for (CBitmapButton* button : {m_btnMoveUp, m_btnMoveDown, m_btnGoHead, m_btnGoTail}) {
        buttons->addWidget(button);
        buttons->addStretch(1);
    }
    buttons->addWidget(m_btnRemove);
    auto* previewColumn = new QVBoxLayout;
    previewColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->addWidget(m_wndPreview, 1);
    previewColumn->addLayout(buttons);
    auto* orderLabel = new QLabel(tr("&Order:"), this);
    orderLabel->setBuddy(m_comboOrder);
    auto* order = new QHBoxLayout;
    order->setContentsMargins(0, 0, 0, 0);
    order->addWidget(orderLabel);
    order->addWidget(m_comboOrder, 1);
    previewColumn->addLayout(order);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_listImages, 0, 0, 1, 3);
    layout->addLayout(previewColumn, 0, 3);
    layout->addWidget(hint, 1, 0, 1, 2);
    layout->addWidget(captionLabel, 2, 0, Qt::AlignTop);
    layout->addWidget(m_editCaption, 2, 1);
    layout->addWidget(m_btnCaptionTexts, 2, 2, Qt::AlignTop);
    layout->addWidget(tooltipLabel, 3, 0, Qt::AlignTop);
    layout->addWidget(m_editTooltip, 3, 1);
    layout->addWidget(m_btnTooltipTexts, 3, 2, Qt::AlignBottom);
    layout->setRowStretch(0, 1);
    layout->setColumnStretch(1, 2);
    layout->setColumnStretch(3, 1);

    setTabOrder(m_listImages, m_btnMoveUp);
    setTabOrder(m_btnMoveUp, m_btnMoveDown);
    setTabOrder(m_btnMoveDown, m_btnGoHead);
    setTabOrder(m_btnGoHead, m_btnGoTail);
    setTabOrder(m_btnGoTail, m_btnRemove);
    setTabOrder(m_btnRemove, m_comboOrder);
    setTabOrder(m_comboOrder, m_editCaption);
    setTabOrder(m_editCaption, m_btnCaptionTexts);
    setTabOrder(m_btnCaptionTexts, m_editTooltip);
    setTabOrder(m_editTooltip, m_btnTooltipTexts);
}

bool CAlbumateImageSentence::DoDataExchange(CDataExchange& dx) {
    // The limit counts what the box shows, as its typing limit does: a line break is one.
    return DDX_Text(dx, m_editCaption, m_strCaption) &&
           DDV_MaxChars(dx, m_editCaption, m_editCaption->toPlainText(), g_nCaptionMaxChars);
}

BOOL CAlbumateImageSentence::OnInitDialog() {
    CPropertyPageExt::OnInitDialog();
    m_strScannedFolder.clear();
    CAlbumateApp& app = CAlbumateApp::Get();
    StoreDefaultTextsIfNone(app);
    // The order chosen last time; the first scan takes it.
    EPictureOrder order = EPictureOrder::kName;
    ParsePictureOrder(ToSetting(app.GetProfileString(kOrderSection, kOrderKey)), order);
    app.m_eOrder = order;
    m_comboOrder->setCurrentIndex(
        static_cast<int>(std::ranges::find(kOrders, order) - std::begin(kOrders)));
    return TRUE;
}

BOOL CAlbumateImageSentence::OnSetActive() {
    const CWaitCursor wait;
    CAlbumateSheet& sheet = AlbumateSheetOf(*this);
    const CAlbumateApp& app = CAlbumateApp::Get();
    sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    if (app.m_strSourceFolder != m_strScannedFolder) {
        sheet.ScanSourceFolder();
        m_strScannedFolder = app.m_strSourceFolder;
    }
    {
        const CFlagScope updating(m_bUpdatingList);
        m_editCaption->clear();
        m_editTooltip->clear();
        m_pImagesModel->Clear();
        LoadComments();
        m_pImagesModel->Reset(sheet.m_arrImages, sheet.m_mapDescriptions, sheet.m_mapTooltips);
        // A reset model gives the columns back their own places.
        QHeaderView* header = m_listImages->header();
        header->moveSection(header->visualIndex(kColumnDate), kColumnFileName + 1);
        FitNumberColumn();
    }
    if (m_pImagesModel->rowCount() > 0) {
        SelectRow(0);
        // Both texts, also when the preview already shows this image and the selection
        // handler leaves the boxes alone.
        m_editCaption->setPlainText(ToBoxText(m_pImagesModel->Text(0, kColumnCaption)));
        m_editTooltip->setPlainText(ToBoxText(m_pImagesModel->Text(0, kColumnTooltip)));
        m_listImages->setFocus(Qt::OtherFocusReason);
    }
    const bool several = m_pImagesModel->rowCount() >= 2;
    m_btnGoHead->setEnabled(several);
    m_btnGoTail->setEnabled(several);
    // The framework's part copies this member into the box.
    m_strCaption = FromBoxText(m_editCaption->toPlainText());
    return CPropertyPageExt::OnSetActive();
}

bool CAlbumateImageSentence::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_listImages->viewport() && event->type() == QEvent::Resize)
        FitColumns();
    return CPropertyPageExt::eventFilter(watched, event);
}

void CAlbumateImageSentence::FitColumns() {
    QHeaderView* header = m_listImages->header();
    // Room for a date of two-digit days and months, as the user's locale writes it.
    const QString widestDate = QLocale().toString(QDate(2000, 12, 28), QLocale::ShortFormat);
    const int dateWidth = m_listImages->fontMetrics().horizontalAdvance(widestDate) +
                          2 * m_listImages->style()->pixelMetric(QStyle::PM_FocusFrameHMargin,
                                                                 nullptr, m_listImages) +
                          8;
    const int rest = m_listImages->viewport()->width() - header->sectionSize(kColumnNumber);
    if (rest <= 0)
        return;
    // A narrow list gives the date no more than a quarter of its room.
    header->resizeSection(kColumnDate, std::min(dateWidth, rest / 4));
    const int width = rest - header->sectionSize(kColumnDate);
    const int name = qRound(width * kFileNameShare);
    const int caption = (width - name) / 2;
    header->resizeSection(kColumnFileName, name);
    header->resizeSection(kColumnCaption, caption);
    header->resizeSection(kColumnTooltip, width - name - caption);
}

void CAlbumateImageSentence::FitNumberColumn() {
    // Filled rows are numbered 1 to the count.
    const QString widest = QString::number(m_pImagesModel->rowCount());
    const int numberWidth = m_listImages->fontMetrics().horizontalAdvance(widest) +
                            2 * m_listImages->style()->pixelMetric(QStyle::PM_FocusFrameHMargin,
                                                                   nullptr, m_listImages) +
                            8;
    m_listImages->header()->resizeSection(kColumnNumber,
                                          std::max(kNumberColumnMinWidth, numberWidth));
    FitColumns();
}

int CAlbumateImageSentence::FocusedRow() const {
    const QModelIndex current = m_listImages->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void CAlbumateImageSentence::SelectRow(int r) {
    if (r < 0 || r >= m_pImagesModel->rowCount())
        return;
    const QModelIndex index = m_pImagesModel->index(r, 0);
    m_listImages->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
    m_listImages->scrollTo(index);
}

CLimitedTextEdit* CAlbumateImageSentence::Box(ESide side) const {
    return side == kCaptionSide ? m_editCaption : m_editTooltip;
}

int CAlbumateImageSentence::Column(ESide side) {
    return side == kCaptionSide ? kColumnCaption : kColumnTooltip;
}

void CAlbumateImageSentence::OnItemChanged() {
    if (m_bUpdatingList)
        return;
    const int r = FocusedRow();
    if (r < 0)
        return;
    // Only a row that is both the current and the selected one shows its image.
    if (!m_listImages->selectionModel()->isRowSelected(r))
        return;
    const QString path = FromSetting(AlbumateSheetOf(*this).m_arrImages[r].m_strPath);
    if (path == m_wndPreview->ImagePath())
        return;
    m_wndPreview->SetImage(path);
    m_editCaption->setPlainText(ToBoxText(m_pImagesModel->Text(r, kColumnCaption)));
    m_editTooltip->setPlainText(ToBoxText(m_pImagesModel->Text(r, kColumnTooltip)));
}

void CAlbumateImageSentence::OnBoxChanged(ESide side) {
    if (m_bUpdatingList)
        return;
    const int r = FocusedRow();
    if (r < 0)
        return;
    const int column = Column(side);
    const QString text = Box(side)->toPlainText();
    // Showing a row's text in the box must not rewrite it (a lone CR or LF from the file).
    if (ToBoxText(m_pImagesModel->Text(r, column)) != text)
        m_pImagesModel->SetText(r, column, FromBoxText(text));
}

void CAlbumateImageSentence::OnMoveDown() {
    const int r = FocusedRow();
    if (r < 0 || r + 1 >= m_pImagesModel->rowCount())
        return;
    m_pImagesModel->SwapWithNext(r);
    SelectRow(r + 1);
}

void CAlbumateImageSentence::OnMoveUp() {
    const int r = FocusedRow();
    if (r <= 0)
        return;
    m_pImagesModel->SwapWithNext(r - 1);
    SelectRow(r - 1);
}

void CAlbumateImageSentence::OnGoHead() {
    if (m_pImagesModel->rowCount() >= 2)
        SelectRow(0);
}

void CAlbumateImageSentence::OnGoTail() {
    const int n = m_pImagesModel->rowCount();
    if (n >= 2)
        SelectRow(n - 1);
}

void CAlbumateImageSentence::OnRemove() {
    const QModelIndexList selected = m_listImages->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const int s = selected.first().row();
    if (m_pImagesModel->rowCount() < 2) {
        ShowMessageBox(this, QString::fromLatin1(g_strLastFileNotRemoved), tr("Information"),
                       QMessageBox::Information, QMessageBox::Ok);
        return;
    }
    {
        // The row and its image go together; the view's own move of the current row in
        // between is no selection of the user's.
        const CFlagScope updating(m_bUpdatingList);
        m_pImagesModel->Remove(s);
    }
    SelectRow(std::max(s - 1, 0));
}

void CAlbumateImageSentence::OnTextsButton(ESide side) {
    QPushButton* button = side == kCaptionSide ? m_btnCaptionTexts : m_btnTooltipTexts;
    QMenu menu(this);
    menu.setObjectName(side == kCaptionSide ? QStringLiteral("captionTextsMenu")
                                            : QStringLiteral("tooltipTextsMenu"));
    const auto add = [&menu](const QString& label, const CTextMenuEntry& entry) {
        menu.addAction(label)->setData(QVariant::fromValue(entry));
    };
    // The menu reads the texts each time, so texts just stored in the dialog are there.
    for (const CStoredText& text : ReadStoredTexts(CAlbumateApp::Get())) {
        QString label = text.m_strText;
        add(label.replace(QLatin1Char('&'), QStringLiteral("&&")),
            {ETextMenuCommand::kInsertText, text.m_nNumber});
    }
    menu.addSeparator();
    add(tr("Add new text"), {ETextMenuCommand::kAddNewText});
    menu.addSeparator();
    add(tr("Apply current text for all images"), {ETextMenuCommand::kApplyToAll});
    add(tr("Apply current text for images without description"), {ETextMenuCommand::kApplyToEmpty});
    add(tr("Clear all descriptions"), {ETextMenuCommand::kClearAll});
    // At the pointer when the button was clicked; under the button when pressed by keyboard.
    const bool pointerOnButton = button->rect().contains(button->mapFromGlobal(QCursor::pos()));
    const QPoint position =
        pointerOnButton ? QCursor::pos() : button->mapToGlobal(button->rect().bottomLeft());
    if (const QAction* chosen = menu.exec(position))
        OnTextMenuCommand(side, chosen->data().value<CTextMenuEntry>());
}

void CAlbumateImageSentence::OnTextMenuCommand(ESide side, const CTextMenuEntry& entry) {
    CLimitedTextEdit* box = Box(side);
    const int column = Column(side);
    switch (entry.m_eCommand) {
    case ETextMenuCommand::kInsertText: {
        // At the start of the selection; a selected range stays, after the text.
        const QString stored = ReadStoredText(CAlbumateApp::Get(), entry.m_nText);
        const QString text = box->toPlainText();
        const int position = box->textCursor().selectionStart();
        box->setPlainText(text.left(position) + stored + text.mid(position));
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(position + static_cast<int>(stored.size()));
        box->setTextCursor(cursor);
        break;
    }
    case ETextMenuCommand::kAddNewText: {
        CAddTextToolDlg dialog(this);
        dialog.DoModal();
        break;
    }
    case ETextMenuCommand::kApplyToAll:
        m_pImagesModel->SetEveryText(column, FromBoxText(box->toPlainText()), false);
        break;
    case ETextMenuCommand::kApplyToEmpty:
        m_pImagesModel->SetEveryText(column, FromBoxText(box->toPlainText()), true);
        break;
    case ETextMenuCommand::kClearAll:
        m_pImagesModel->SetEveryText(column, QString(), false);
        break;
    }
}

void CAlbumateImageSentence::OnOrderChosen(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kOrders)))
        return;
    const EPictureOrder order = kOrders[index];
    CAlbumateApp& app = CAlbumateApp::Get();
    app.m_eOrder = order;
    app.WriteProfileString(kOrderSection, kOrderKey,
                           FromSetting(std::string(PictureOrderWord(order))));
    {
        const CWaitCursor wait;
        const CFlagScope updating(m_bUpdatingList);
        m_pImagesModel->Reorder(order);
    }
    if (const int r = FocusedRow(); r >= 0)
        m_listImages->scrollTo(m_pImagesModel->index(r, 0));
}

bool CAlbumateImageSentence::SaveComments() {
    CAlbumateSheet& sheet = AlbumateSheetOf(*this);
    m_pImagesModel->StoreInto(sheet.m_mapDescriptions, sheet.m_mapTooltips);
    // A file that cannot be written is not reported; the maps then keep the texts, so that
    // the run still shows what was typed.
    if (!sheet.SaveCaptions())
        return false;
    sheet.m_mapDescriptions.clear();
    sheet.m_mapTooltips.clear();
    return true;
}

void CAlbumateImageSentence::LoadComments() {
    AlbumateSheetOf(*this).LoadCaptions();
}

int CAlbumateImageSentence::OnWizardBack() {
    if (SaveComments())
        LoadComments();
    return 0;
}

int CAlbumateImageSentence::OnWizardNext() {
    if (SaveComments())
        LoadComments();
    return 0;
}
