// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/captions_model.h"

#include "gui/controls/thumbnail_cache.h"
#include "wizard/albumate_app.h"

#include <QDateTime>
#include <QLocale>
#include <QMimeData>
#include <QPixmap>
#include <algorithm>
#include <utility>

namespace {

// A row is one line high: its line breaks are shown as pilcrows.
QString OneLineText(QString text) {
    // Pairs go first so that each break gives one pilcrow; replacing the single characters first
    // would turn one CR LF into two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\u00b6"));
    text.replace(QLatin1Char('\r'), QChar(0x00b6));
    text.replace(QLatin1Char('\n'), QChar(0x00b6));
    return text;
}

QDateTime DateTimeOf(const CPictureTime& time) {
    // A leap second, 60, would make the QTime invalid, so seconds stop at 59.
    return QDateTime(QDate(time.m_nYear, time.m_nMonth, time.m_nDay),
                     QTime(time.m_nHour, time.m_nMinute, std::min(time.m_nSecond, 59)));
}

// A key without an entry gives an empty text.
QString Lookup(const CCaptionMap& map, const std::string& key) {
    const auto found = map.find(key);
    return found == map.end() ? QString() : FromSetting(found->second);
}

} // namespace

CCaptionsModel::CCaptionsModel(QObject* parent) : QAbstractTableModel(parent) {}

void CCaptionsModel::SetThumbnails(CThumbnailCache* thumbnails) {
    m_pThumbnails = thumbnails;
    // Newly drawn pictures show where their rows are shown; the view repaints only those.
    connect(thumbnails, &CThumbnailCache::Ready, this, [this] {
        // The signal covers the whole name column, whichever picture was drawn. An empty list has
        // no valid first and last index to send.
        if (rowCount() > 0)
            emit dataChanged(index(0, kColumnFileName), index(rowCount() - 1, kColumnFileName),
                             {Qt::DecorationRole});
    });
}

void CCaptionsModel::Reset(std::vector<IMAGEENTRY>& images, const CCaptionMap& captions,
                           const CCaptionMap& tooltips) {
    beginResetModel();
    // Only the address is kept, so later moves and removals change the caller's own list.
    m_pImages = &images;
    // A file may have changed since the list was last shown.
    m_mapTimes.clear();
    m_arrTexts.clear();
    m_arrTexts.reserve(images.size());
    m_arrNumbers.clear();
    m_arrNumbers.reserve(images.size());
    for (const IMAGEENTRY& entry : images) {
        m_arrTexts.push_back({Lookup(captions, entry.m_strKey), Lookup(tooltips, entry.m_strKey)});
        // The size before the insertion plus one: the first row gets 1, the second 2.
        m_arrNumbers.push_back(static_cast<int>(m_arrNumbers.size()) + 1);
    }
    endResetModel();
}

void CCaptionsModel::Clear() {
    beginResetModel();
    // With no texts left rowCount() is 0, so data() returns before it would use the null pointer.
    m_pImages = nullptr;
    m_arrTexts.clear();
    m_arrNumbers.clear();
    endResetModel();
}

// Gives the tooltip for every column other than the caption. The row is not checked and must be in
// range.
QString& CCaptionsModel::TextOf(int row, int column) {
    CRowTexts& texts = m_arrTexts[static_cast<std::size_t>(row)];
    return column == kColumnCaption ? texts.m_strCaption : texts.m_strTooltip;
}

const QString& CCaptionsModel::Text(int row, int column) const {
    // The cast only lets both forms share one lookup; nothing is changed through it.
    return const_cast<CCaptionsModel*>(this)->TextOf(row, column);
}

void CCaptionsModel::SetText(int row, int column, const QString& text) {
    TextOf(row, column) = text;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell);
}

// Writes the texts directly and sends one signal for the whole column, not one for each row as
// SetText would.
void CCaptionsModel::SetEveryText(int column, const QString& text, bool onlyEmpty) {
    for (int row = 0; row < rowCount(); ++row)
        if (!onlyEmpty || TextOf(row, column).isEmpty())
            TextOf(row, column) = text;
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

// Row r + 1 must exist. The contents change places but no row move is announced, so the view's
// selection stays where it was and the caller has to move it.
void CCaptionsModel::SwapWithNext(int r) {
    const auto at = static_cast<std::size_t>(r);
    std::swap((*m_pImages)[at], (*m_pImages)[at + 1]);
    std::swap(m_arrTexts[at], m_arrTexts[at + 1]);
    emit dataChanged(index(r, kColumnFileName), index(r + 1, kColumnDate));
}

// The target is a gap counted before the move, so both from and from + 1 mean the row's present
// place and are refused, as beginMoveRows would refuse them. With A B C D, moving 0 to 3 gives B C
// A D, and moving 3 to 1 gives A D B C.
bool CCaptionsModel::MoveRow(int from, int to) {
    const int n = rowCount();
    if (from < 0 || from >= n || to < 0 || to > n || to == from || to == from + 1)
        return false;
    beginMoveRows({}, from, from, {}, to);
    // The element at from goes to stand before the one that was at to.
    const auto rotate = [from, to](auto& items) {
        const auto at = items.begin() + from;
        if (to > from)
            std::rotate(at, at + 1, items.begin() + to);
        else
            std::rotate(items.begin() + to, at, at + 1);
    };
    rotate(*m_pImages);
    rotate(m_arrTexts);
    // The move is closed before the numbers are announced, since those indexes refer to the new
    // order. Moving 0 to 3 repaints rows 0 to 2, and moving 3 to 1 repaints rows 1 to 3.
    endMoveRows();
    // The numbers stay with the positions: their cells now read for other pictures.
    emit dataChanged(index(std::min(from, to), kColumnNumber),
                     index(std::max(from, to) - (to > from ? 1 : 0), kColumnNumber));
    return true;
}

// The number goes with its row, unlike in a move: removing the middle of 1 2 3 leaves 1 3.
void CCaptionsModel::Remove(int r) {
    beginRemoveRows({}, r, r);
    m_pImages->erase(m_pImages->begin() + r);
    m_arrTexts.erase(m_arrTexts.begin() + r);
    m_arrNumbers.erase(m_arrNumbers.begin() + r);
    endRemoveRows();
}

void CCaptionsModel::Reorder(EPictureOrder order) {
    // Images and texts are paired by position, so lists of different lengths cannot be sorted
    // together and are left alone.
    if (!m_pImages || m_pImages->size() != m_arrTexts.size())
        return;
    // Each entry is the old row that belongs at that place, and newRow is the inverse. For
    // positions 2 0 1, old row 2 goes to 0, row 0 to 1 and row 1 to 2.
    const std::vector<std::size_t> positions = PictureOrder(*m_pImages, order);
    // Must come before the persistent indexes are read, because views save their selection as such
    // indexes in answer to this signal.
    emit layoutAboutToBeChanged();
    std::vector<IMAGEENTRY> images;
    std::vector<CRowTexts> texts;
    std::vector<int> newRow(positions.size());
    images.reserve(positions.size());
    texts.reserve(positions.size());
    for (std::size_t at : positions) {
        newRow[at] = static_cast<int>(images.size());
        images.push_back(std::move((*m_pImages)[at]));
        texts.push_back(std::move(m_arrTexts[at]));
    }
    *m_pImages = std::move(images);
    m_arrTexts = std::move(texts);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    // Each index follows its picture to the new row and keeps its column.
    for (const QModelIndex& index : from)
        to.append(this->index(newRow[static_cast<std::size_t>(index.row())], index.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged();
}

void CCaptionsModel::StoreInto(CCaptionMap& captions, CCaptionMap& tooltips) const {
    for (int row = 0; row < rowCount(); ++row) {
        const std::string& key = (*m_pImages)[static_cast<std::size_t>(row)].m_strKey;
        // Empty texts are stored too, so a cleared caption replaces the old one. Entries for keys
        // not in the list stay as they were.
        captions[key] = ToSetting(Text(row, kColumnCaption));
        tooltips[key] = ToSetting(Text(row, kColumnTooltip));
    }
}

int CCaptionsModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so a valid parent has no children. Rows are counted by the texts, which
    // may differ from the sheet's image list for a while.
    return parent.isValid() ? 0 : static_cast<int>(m_arrTexts.size());
}

int CCaptionsModel::columnCount(const QModelIndex& parent) const {
    // Must match the number of columns in EImageColumn.
    return parent.isValid() ? 0 : 5;
}

QVariant CCaptionsModel::data(const QModelIndex& index, int role) const {
    // The sheet may change its list while the page is hidden; the rows follow at the next Reset.
    if (!index.isValid() || index.row() >= rowCount() ||
        static_cast<std::size_t>(index.row()) >= m_pImages->size())
        return {};
    const int row = index.row();
    const int column = index.column();
    const bool text = column == kColumnCaption || column == kColumnTooltip;
    // Gives the text with its real line breaks, where the display role gives the one-line form.
    if (role == kCellTextRole && text)
        return Text(row, column);
    if (role == Qt::DecorationRole && column == kColumnFileName)
        return Thumbnail(row);
    // The whole name, for a name elided in its column.
    if (role == Qt::ToolTipRole && column == kColumnFileName)
        return data(index, Qt::DisplayRole);
    // Where the date comes from, and its time of day.
    if (role == Qt::ToolTipRole && column == kColumnDate) {
        const CPictureTime& time = TimeOf(row);
        if (!time.m_bKnown)
            return {};
        const QString when = QLocale().toString(DateTimeOf(time), QLocale::LongFormat);
        return time.m_bTaken ? tr("Taken %1").arg(when) : tr("File changed %1").arg(when);
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case kColumnNumber:
        return QString::number(m_arrNumbers[static_cast<std::size_t>(row)]);
    case kColumnFileName:
        return FromSetting(
            std::string(ImageFileName((*m_pImages)[static_cast<std::size_t>(row)].m_strKey)));
    case kColumnDate: {
        const CPictureTime& time = TimeOf(row);
        // The day alone keeps the column narrow; the tooltip tells the time.
        return time.m_bKnown ? QLocale().toString(DateTimeOf(time).date(), QLocale::ShortFormat)
                             : QString();
    }
    default:
        // Only the caption and tooltip columns come here.
        return OneLineText(Text(row, column));
    }
}

QVariant CCaptionsModel::Thumbnail(int row) const {
    if (!m_pThumbnails)
        return {};
    // The cache is asked by source path and not by row, so a picture keeps its thumbnail when its
    // row moves.
    const QString path = FromSetting((*m_pImages)[static_cast<std::size_t>(row)].m_strPath);
    if (const QPixmap* drawn = m_pThumbnails->Find(path); drawn && !drawn->isNull())
        return *drawn;
    // An empty box keeps the names in line until the picture is drawn.
    return m_pThumbnails->Blank();
}

// Reads a file's time on first use and keeps the result even when the time is unknown, so the file
// is not read at every repaint. The reference holds until the next Reset, as adding to an
// unordered_map does not move its elements.
const CPictureTime& CCaptionsModel::TimeOf(int row) const {
    const std::string& path = (*m_pImages)[static_cast<std::size_t>(row)].m_strPath;
    auto found = m_mapTimes.find(path);
    if (found == m_mapTimes.end())
        found = m_mapTimes.emplace(path, ReadPictureTime(path)).first;
    return found->second;
}

QVariant CCaptionsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case kColumnNumber:
        return tr("NN");
    case kColumnFileName:
        return tr("Source images");
    case kColumnCaption:
        return tr("Image comments");
    case kColumnTooltip:
        return tr("Thumbnail comments");
    case kColumnDate:
        return tr("Date");
    default:
        return {};
    }
}

Qt::ItemFlags CCaptionsModel::flags(const QModelIndex& index) const {
    // Rows are dropped between rows, never onto one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // The base flags do not include dropping, so a valid cell can be dragged but is no target
    // itself.
    return QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled;
}

Qt::DropActions CCaptionsModel::supportedDropActions() const {
    return Qt::MoveAction;
}

QStringList CCaptionsModel::mimeTypes() const {
    return {QString::fromLatin1(kRowMimeType)};
}

QMimeData* CCaptionsModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    // The indexes cover the cells of the dragged row, and the list selects a single row, so the
    // first index is enough.
    data->setData(QString::fromLatin1(kRowMimeType), QByteArray::number(indexes.first().row()));
    return data;
}

bool CCaptionsModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                  int /*column*/, const QModelIndex& parent) {
    if (!data || action != Qt::MoveAction || !data->hasFormat(QString::fromLatin1(kRowMimeType)))
        return false;
    bool ok = false;
    // Data that is not a number is refused here, and a row out of range by MoveRow.
    const int from = data->data(QString::fromLatin1(kRowMimeType)).toInt(&ok);
    if (!ok)
        return false;
    // Onto a row: before it; below the last row: to the end.
    const int to = parent.isValid() ? parent.row() : row < 0 ? rowCount() : row;
    MoveRow(from, to);
    // The row is moved here and nothing is left for the view to remove: a move to where the
    // row stands is no move, and a refused one must not let the view take the row away.
    return false;
}
