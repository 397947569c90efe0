// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/stored_texts.h"

#include "wizard/albumate_app.h"

namespace {

// Keeps a numbered list of texts in one profile section, as a count plus one key per text. Readers
// trust the count alone, so a key at or above it is ignored by ReadStoredTexts, though
// ReadStoredText still returns it when asked for by number.
const QString kSection = QStringLiteral("Sentence");
const QString kCountKey = QStringLiteral("Number");

QString TextKey(int number) {
    return kCountKey + QString::number(number);
}

} // namespace

std::vector<CStoredText> ReadStoredTexts(const CAlbumateApp& app) {
    std::vector<CStoredText> texts;
    const int count = app.GetProfileInt(kSection, kCountKey, 0);
    for (int n = 0; n < count; ++n) {
        QString text = ReadStoredText(app, n);
        // Skipping a text does not renumber the rest: "a", "", "c" gives entries 0 and 2, so each
        // number still finds its key.
        if (!text.isEmpty())
            texts.push_back({n, std::move(text)});
    }
    return texts;
}

QString ReadStoredText(const CAlbumateApp& app, int number) {
    return app.GetProfileString(kSection, TextKey(number));
}

void WriteStoredTexts(CAlbumateApp& app, const QStringList& texts) {
    for (int n = 0; n < texts.size(); ++n)
        app.WriteProfileString(kSection, TextKey(n), texts[n]);
    app.WriteProfileInt(kSection, kCountKey, static_cast<int>(texts.size()));
}

void StoreDefaultTextsIfNone(CAlbumateApp& app) {
    // A stored count of 0 looks the same as a missing one, so an emptied list gets the defaults
    // again.
    if (app.GetProfileInt(kSection, kCountKey, 0) != 0)
        return;
    WriteStoredTexts(app, {QStringLiteral("Photographer"), QStringLiteral("Photographed by"),
                           QStringLiteral("Copyright by")});
}
