// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The captions page's list: one row per picture of the sheet's image list, in publication
// order, with its number, file name, caption and tooltip. The model owns the texts while the
// page is active and moves, removes and numbers rows together with the images they belong to.
// Rows are dragged within the list to move a picture; beside each name is a small picture of
// it, drawn when the row is first shown, and beside that the date the picture was taken (or its
// file's time), read when the row is first shown.

#include "engine/comments_file.h"
#include "engine/image_entry.h"
#include "engine/picture_order.h"

#include <QAbstractTableModel>
#include <QString>
#include <string>
#include <unordered_map>
#include <vector>

class CThumbnailCache;

// Columns of the image list. The date comes last among the model's columns and is shown after
// the name.
enum EImageColumn { kColumnNumber, kColumnFileName, kColumnCaption, kColumnTooltip, kColumnDate };

class CCaptionsModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    // The text a caption or tooltip cell keeps (line breaks as CR LF), beside the one-line
    // form it shows.
    static constexpr int kCellTextRole = Qt::UserRole;

    // The MIME type of a row dragged within the list.
    static constexpr char kRowMimeType[] = "application/x-galvistahtml-picture-row";

    explicit CCaptionsModel(QObject* parent = nullptr);

    // The small pictures beside the names; none without a cache.
    void SetThumbnails(CThumbnailCache* thumbnails);

    // One row per image, with the texts the maps hold for its key. The images stay the
    // caller's and must outlive the rows (until the next Reset or Clear).
    void Reset(std::vector<IMAGEENTRY>& images, const CCaptionMap& captions,
               const CCaptionMap& tooltips);
    void Clear();

    // The caption or tooltip of a row as kept (CR LF line breaks).
    const QString& Text(int row, int column) const;
    void SetText(int row, int column, const QString& text);
    // Sets the column of every row, or of the rows where it is empty.
    void SetEveryText(int column, const QString& text, bool onlyEmpty);
    // Swaps rows r and r + 1 with their images; the numbers stay with the positions.
    void SwapWithNext(int r);
    // Moves row from with its image and texts to stand before row to (rowCount() for the end);
    // the numbers stay with the positions.
    bool MoveRow(int from, int to);
    // Removes the row with its image and its number: the numbers of the others stay.
    void Remove(int r);
    // Puts the rows with their images and texts in that order; the numbers stay with the
    // positions, the selection with its picture.
    void Reorder(EPictureOrder order);
    // The texts by image key into the maps.
    void StoreInto(CCaptionMap& captions, CCaptionMap& tooltips) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

  private:
    struct CRowTexts {
        QString m_strCaption;
        QString m_strTooltip;
    };
    QString& TextOf(int row, int column);
    QVariant Thumbnail(int row) const;
    const CPictureTime& TimeOf(int row) const;

    std::vector<IMAGEENTRY>* m_pImages = nullptr;
    std::vector<CRowTexts> m_arrTexts; // aligned with *m_pImages
    std::vector<int> m_arrNumbers;     // the row numbers the list was filled with
    CThumbnailCache* m_pThumbnails = nullptr;
    // The times read so far, by source path: only rows shown are read.
    mutable std::unordered_map<std::string, CPictureTime> m_mapTimes;
};
