// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/welcome_picture_static.h"

#include "gui/controls/drawing_surface.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file of that name that is not a regular file of this user (a link planted in a shared
// temporary folder, say) is never followed, written or read.
bool IsOwnRegularFile(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::getuid();
}

bool WriteExclusively(const QString& path, const QByteArray& bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) ==
                         static_cast<ssize_t>(bytes.size());
    ::close(fd);
    if (!written)
        ::unlink(QFile::encodeName(path).constData());
    return written;
}

} // namespace

CWelcomePictureStatic::CWelcomePictureStatic(QWidget* parent) : QWidget(parent) {
    setFixedSize(499, 250);
    Load();
}

CWelcomePictureStatic::~CWelcomePictureStatic() {
    if (IsOwnRegularFile(PicturePath()))
        QFile::remove(PicturePath());
    DeleteImage(m_hImage);
}

QString CWelcomePictureStatic::PicturePath() {
    // The user's own runtime folder where there is one; the shared temporary folder otherwise.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QLatin1Char('/') + QLatin1String(g_strWelcomePictureName);
}

void CWelcomePictureStatic::Load() {
    const QString path = PicturePath();
    if (!QFileInfo::exists(path)) {
        QFile resource(QStringLiteral(":/galvista/welcome.gif"));
        if (!resource.open(QIODevice::ReadOnly) || !WriteExclusively(path, resource.readAll()))
            return;
    }
    if (IsOwnRegularFile(path))
        m_hImage = InitImageFile(QFile::encodeName(path).constData());
}

void CWelcomePictureStatic::paintEvent(QPaintEvent*) {
    if (!m_hImage)
        Load();
    if (!m_hImage)
        return;
    ChangeColorDepth(&m_hImage, 8, 32);
    const int w = GetWidth(m_hImage);
    const int h = GetHeight(m_hImage);
    // The page's background shows around the picture: only the picture's own area is drawn.
    const qreal ratio = devicePixelRatioF();
    CDrawingSurface surface(qRound(w * ratio), qRound(h * ratio));
    if (!surface.Dc())
        return;
    DrawImage(m_hImage, surface.Dc(), 0, 0, surface.Width(), surface.Height(), COLORONCOLOR);
    QImage image = surface.ToImage();
    image.setDevicePixelRatio(ratio);
    QPainter(this).drawImage(0, 0, image);
}
