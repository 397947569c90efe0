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

// The picture's size in the page, whatever the density of the file drawn.
constexpr int kPictureWidth = 499;
constexpr int kPictureHeight = 250;

} // namespace

CWelcomePictureStatic::CWelcomePictureStatic(QWidget* parent) : QWidget(parent) {
    setFixedSize(kPictureWidth, kPictureHeight);
    Load(DensityFor(devicePixelRatioF()));
}

CWelcomePictureStatic::~CWelcomePictureStatic() {
    for (int density : {1, 2})
        if (IsOwnRegularFile(PicturePath(density)))
            QFile::remove(PicturePath(density));
    DeleteImage(m_hImage);
}

QString CWelcomePictureStatic::PicturePath(int density) {
    // The user's own runtime folder where there is one; the shared temporary folder otherwise.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QString name = QLatin1String(g_strWelcomePictureName);
    if (density > 1)
        name.insert(name.lastIndexOf(QLatin1Char('.')), QStringLiteral("@%1x").arg(density));
    return folder + QLatin1Char('/') + name;
}

int CWelcomePictureStatic::Density() const {
    return m_hImage ? GetWidth(m_hImage) / kPictureWidth : 0;
}

int CWelcomePictureStatic::DensityFor(qreal devicePixelRatio) {
    return devicePixelRatio >= 1.5 ? 2 : 1;
}

HIMAGE CWelcomePictureStatic::Open(int density) {
    const QString path = PicturePath(density);
    if (!QFileInfo::exists(path)) {
        const QString resource = density > 1
                                     ? QStringLiteral(":/galvista/welcome@%1x.gif").arg(density)
                                     : QStringLiteral(":/galvista/welcome.gif");
        QFile file(resource);
        if (!file.open(QIODevice::ReadOnly) || !WriteExclusively(path, file.readAll()))
            return nullptr;
    }
    return IsOwnRegularFile(path) ? InitImageFile(QFile::encodeName(path).constData()) : nullptr;
}

void CWelcomePictureStatic::Load(int density) {
    DeleteImage(m_hImage);
    m_nDensity = density;
    m_hImage = Open(density);
    if (!m_hImage && density > 1)
        m_hImage = Open(1);
}

void CWelcomePictureStatic::paintEvent(QPaintEvent*) {
    // The window may have moved to a screen of another density since the last picture.
    const int density = DensityFor(devicePixelRatioF());
    if (!m_hImage || m_nDensity != density)
        Load(density);
    if (!m_hImage)
        return;
    ChangeColorDepth(&m_hImage, 8, 32);
    // The page's background shows around the picture: only the picture's own area is drawn.
    const qreal ratio = devicePixelRatioF();
    CDrawingSurface surface(qRound(kPictureWidth * ratio), qRound(kPictureHeight * ratio));
    if (!surface.Dc())
        return;
    DrawImage(m_hImage, surface.Dc(), 0, 0, surface.Width(), surface.Height(), COLORONCOLOR);
    QImage image = surface.ToImage();
    image.setDevicePixelRatio(ratio);
    QPainter(this).drawImage(0, 0, image);
}
