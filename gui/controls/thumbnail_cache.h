// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small pictures of image files for lists, drawn through Rastella on a thread of their own and
// kept for the life of the cache. Asking for one that is not drawn yet queues it and answers
// nothing; Ready() says when newly drawn ones can be had. The latest requests are drawn first
// and old ones are forgotten past a few screens' worth, so a list scrolled through thousands of
// rows draws what it shows now, and asks again for what it shows again.

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class CUiCallQueue;

class CThumbnailCache : public QObject {
    Q_OBJECT

  public:
    // Pictures are centred in a box of size (device-independent pixels), drawn for a screen of
    // that device pixel ratio.
    CThumbnailCache(QSize size, qreal devicePixelRatio, QObject* parent = nullptr);
    ~CThumbnailCache() override;
    CThumbnailCache(const CThumbnailCache&) = delete;
    CThumbnailCache& operator=(const CThumbnailCache&) = delete;

    // The picture of a file once drawn, in its box (null for a file that cannot be opened);
    // nullptr while it is not drawn yet, in which case it is queued.
    const QPixmap* Find(const QString& path);
    // The same without queuing anything.
    const QPixmap* Drawn(const QString& path) const { return m_cache.object(path); }
    // An empty box, for a picture not drawn yet.
    const QPixmap& Blank() const { return m_blank; }

  signals:
    // Pictures asked for have been drawn since the last signal.
    void Ready();

  private:
    void Work(const std::stop_token& stop);
    // Moves what the thread drew into the cache, on the cache's own thread.
    void TakeDrawn();

    const QSize m_deviceSize;
    QPixmap m_blank;
    QCache<QString, QPixmap> m_cache;

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::deque<QString> m_queue;   // newest at the back
    QHash<QString, bool> m_queued; // what m_queue holds
    std::vector<std::pair<QString, QImage>> m_drawn;
    bool m_bDeliveryPosted = false;
    CUiCallQueue* m_pCalls; // hands the drawn pictures over to the cache's thread
    std::jthread m_thread;  // last: stopped and joined before the members it uses go
};

// A picture of the file fitted into size (device pixels), drawn through Rastella; null when the
// file cannot be opened.
QImage DrawThumbnail(const QString& path, QSize size);
