// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/captions_model.h"

#include "wizard/albumate_app.h"

#include <utility>

namespace {

// A row is one line high: its line breaks are shown as pilcrows.
QString OneLineText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\u00b6"));
    text.replace(QLatin1Char('\r'), QChar(0x00b6));
    text.replace(QLatin1Char('\n'), QChar(0x00b6));
    return text;
}

QString Lookup(const CCaptionMap& map, const std::string& key) {
    const auto found = map.find(key);
    return found == map.end() ? QString() : FromSetting(found->second);
}

} // namespace

CCaptionsModel::CCaptionsModel(QObject* parent) : QAbstractTableModel(parent) {}

void CCaptionsModel::Reset(std::vector<IMAGEENTRY>& images, const CCaptionMap& captions,
                           const CCaptionMap& tooltips) {
    beginResetModel();
    m_pImages = &images;
    m_arrTexts.clear();
    m_arrTexts.reserve(images.size());
    m_arrNumbers.clear();
    m_arrNumbers.reserve(images.size());
    for (const IMAGEENTRY& entry : images) {
        m_arrTexts.push_back({Lookup(captions, entry.m_strKey), Lookup(tooltips, entry.m_strKey)});
        m_arrNumbers.push_back(static_cast<int>(m_arrNumbers.size()) + 1);
    }
    endResetModel();
}

void CCaptionsModel::Clear() {
    beginResetModel();
    m_pImages = nullptr;
    m_arrTexts.clear();
    m_arrNumbers.clear();
    endResetModel();
}

QString& CCaptionsModel::TextOf(int row, int column) {
    CRowTexts& texts = m_arrTexts[static_cast<std::size_t>(row)];
    return column == kColumnCaption ? texts.m_strCaption : texts.m_strTooltip;
}

const QString& CCaptionsModel::Text(int row, int column) const {
    return const_cast<CCaptionsModel*>(this)->TextOf(row, column);
}

void CCaptionsModel::SetText(int row, int column, const QString& text) {
    TextOf(row, column) = text;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell);
}

void CCaptionsModel::SetEveryText(int column, const QString& text, bool onlyEmpty) {
    for (int row = 0; row < rowCount(); ++row)
        if (!onlyEmpty || TextOf(row, column).isEmpty())
            TextOf(row, column) = text;
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

void CCaptionsModel::SwapWithNext(int r) {
    const auto at = static_cast<std::size_t>(r);
    std::swap((*m_pImages)[at], (*m_pImages)[at + 1]);
    std::swap(m_arrTexts[at], m_arrTexts[at + 1]);
    emit dataChanged(index(r, kColumnFileName), index(r + 1, kColumnTooltip));
}

void CCaptionsModel::Remove(int r) {
    beginRemoveRows({}, r, r);
    m_pImages->erase(m_pImages->begin() + r);
    m_arrTexts.erase(m_arrTexts.begin() + r);
    m_arrNumbers.erase(m_arrNumbers.begin() + r);
    endRemoveRows();
}

void CCaptionsModel::StoreInto(CCaptionMap& captions, CCaptionMap& tooltips) const {
    for (int row = 0; row < rowCount(); ++row) {
        const std::string& key = (*m_pImages)[static_cast<std::size_t>(row)].m_strKey;
        captions[key] = ToSetting(Text(row, kColumnCaption));
        tooltips[key] = ToSetting(Text(row, kColumnTooltip));
    }
}

int CCaptionsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_arrTexts.size());
}

int CCaptionsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4;
}

QVariant CCaptionsModel::data(const QModelIndex& index, int role) const {
    // The sheet may change its list while the page is hidden; the rows follow at the next Reset.
    if (!index.isValid() || index.row() >= rowCount() ||
        static_cast<std::size_t>(index.row()) >= m_pImages->size())
        return {};
    const int row = index.row();
    const int column = index.column();
    const bool text = column == kColumnCaption || column == kColumnTooltip;
    if (role == kCellTextRole && text)
        return Text(row, column);
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case kColumnNumber:
        return QString::number(m_arrNumbers[static_cast<std::size_t>(row)]);
    case kColumnFileName:
        return FromSetting(
            std::string(ImageFileName((*m_pImages)[static_cast<std::size_t>(row)].m_strKey)));
    default:
        return OneLineText(Text(row, column));
    }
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
    default:
        return {};
    }
}
