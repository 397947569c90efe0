// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/thumbnail_cache.h"

#include "gui/controls/drawing_surface.h"
#include "gui/desktop/ui_call_queue.h"
#include "rastella/rastella.h"

#include <QFile>
#include <QPainter>
#include <algorithm>

namespace {

// Pictures kept, and requests remembered: a few screens of a list.
constexpr int kKeptPictures = 4000;
constexpr std::size_t kQueuedRequests = 96;

} // namespace

// Returns a null image when opening, sizing or drawing fails; the handle is released on each path
// that opened one.
QImage DrawThumbnail(const QString& path, QSize size) {
    HIMAGE image = InitImageFile(QFile::encodeName(path).constData());
    if (!image)
        return {};
    int w = GetWidth(image);
    int h = GetHeight(image);
    QImage drawn;
    // w and h go in as the picture's size and come back fitted; a side of 0 is raised to one pixel
    // below, because a surface needs positive sizes.
    if (w > 0 && h > 0 && CalculateProportionallyRect(&w, &h, size.width(), size.height())) {
        CDrawingSurface surface(std::max(w, 1), std::max(h, 1));
        if (surface.Dc() &&
            DrawImage(image, surface.Dc(), 0, 0, surface.Width(), surface.Height(), HALFTONE))
            drawn = surface.ToImage();
    }
    DeleteImage(image);
    return drawn;
}

// The thread starts in the initializer list, before the body fills m_blank. That works because
// Work does not touch m_blank; only TakeDrawn and Blank() do.
CThumbnailCache::CThumbnailCache(QSize size, qreal devicePixelRatio, QObject* parent)
    : QObject(parent), m_deviceSize(qRound(size.width() * devicePixelRatio),
                                    qRound(size.height() * devicePixelRatio)),
      m_blank(m_deviceSize), m_cache(kKeptPictures), m_pCalls(new CUiCallQueue(this)),
      m_thread([this](const std::stop_token& stop) { Work(stop); }) {
    m_blank.fill(Qt::transparent);
    m_blank.setDevicePixelRatio(devicePixelRatio);
}

CThumbnailCache::~CThumbnailCache() {
    m_thread.request_stop();
    m_wake.notify_all();
}

const QPixmap* CThumbnailCache::Find(const QString& path) {
    // Read without the lock: the worker never touches m_cache, so Find and TakeDrawn must stay on
    // the cache's own thread.
    if (const QPixmap* kept = m_cache.object(path))
        return kept;
    const std::lock_guard lock(m_mutex);
    if (m_queued.contains(path)) {
        // Asked again: to the front of the line.
        m_queue.erase(std::find(m_queue.begin(), m_queue.end(), path));
    } else {
        m_queued.insert(path, true);
    }
    m_queue.push_back(path);
    // The 97th request pushes out the oldest, at the front. m_queue and m_queued change together
    // under the lock, or the erase above could search for a path that is not there.
    if (m_queue.size() > kQueuedRequests) {
        m_queued.remove(m_queue.front());
        m_queue.pop_front();
    }
    m_wake.notify_one();
    return nullptr;
}

void CThumbnailCache::Work(const std::stop_token& stop) {
    for (;;) {
        QString path;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, stop, [this] { return !m_queue.empty(); }))
                return;
            path = m_queue.back();
        }
        // Drawn without the lock, so Find need not wait for a slow picture.
        QImage drawn = DrawThumbnail(path, m_deviceSize);
        const std::lock_guard lock(m_mutex);
        // Taken off the queue only now, so that asking while it is drawn does not queue it
        // twice.
        if (m_queued.remove(path))
            m_queue.erase(std::find(m_queue.begin(), m_queue.end(), path));
        // Delivered even if Find pushed the request out of the queue in the meantime.
        m_drawn.emplace_back(path, std::move(drawn));
        // One call serves a whole batch: three pictures finished before TakeDrawn runs cause one
        // Post and one Ready().
        if (!m_bDeliveryPosted) {
            m_bDeliveryPosted = true;
            m_pCalls->Post([this] { TakeDrawn(); });
        }
    }
}

void CThumbnailCache::TakeDrawn() {
    std::vector<std::pair<QString, QImage>> drawn;
    {
        const std::lock_guard lock(m_mutex);
        // Emptying the list and clearing the flag under one lock means a picture added afterwards
        // posts a new call.
        drawn.swap(m_drawn);
        m_bDeliveryPosted = false;
    }
    for (const auto& [path, image] : drawn) {
        // A failed file gets a null pixmap, so Find returns a non-null pointer and does not queue
        // it again.
        auto* box = new QPixmap;
        if (!image.isNull()) {
            // Centred in the box, so that the names beside the pictures stand in line.
            *box = m_blank;
            // At ratio 1 the painter counts device pixels: a 150 wide image in a 200 wide box
            // starts at 25.
            box->setDevicePixelRatio(1);
            QPainter(box).drawImage((box->width() - image.width()) / 2,
                                    (box->height() - image.height()) / 2, image);
            box->setDevicePixelRatio(m_blank.devicePixelRatio());
        }
        // The cache owns the box and may delete others to make room, so pointers from Find should
        // not be kept.
        m_cache.insert(path, box);
    }
    emit Ready();
}
