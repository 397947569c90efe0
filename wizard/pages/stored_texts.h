// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reusable texts of the captions page, kept in the profile's "Sentence" section: "Number"
// counts them and "Number0", "Number1", ... hold them. An empty text counts as none.

#include <QString>
#include <QStringList>
#include <vector>

class CAlbumateApp;

struct CStoredText {
    int m_nNumber = 0; // n of its "Number%d" key
    QString m_strText;
};

// The non-empty counted texts, in order.
std::vector<CStoredText> ReadStoredTexts(const CAlbumateApp& app);
// Text number n; empty when there is none.
QString ReadStoredText(const CAlbumateApp& app, int number);
// Stores the texts as "Number0", "Number1", ... and their count. Texts with higher numbers stay
// in the profile, no longer counted.
void WriteStoredTexts(CAlbumateApp& app, const QStringList& texts);
// Stores "Photographer", "Photographed by" and "Copyright by" when no text is counted.
void StoreDefaultTextsIfNone(CAlbumateApp& app);
