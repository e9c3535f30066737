#include "report/EmfPlayer.h"

#include <QPainter>

namespace report {

EmfPlayer::EmfPlayer(const QByteArray& emf) : m_data(emf)
{
    m_valid = looksLikeEmf(emf);
    if (!m_valid)
        m_error = QStringLiteral("not an enhanced metafile");
}

QSize EmfPlayer::sizePixels(double dpi) const
{
    return QSize(qRound(m_frameMm.width() * dpi / 25.4), qRound(m_frameMm.height() * dpi / 25.4));
}

bool EmfPlayer::play(QPainter&, const QRectF&) const
{
    return m_valid; // first version: draws nothing yet
}

QImage EmfPlayer::toImage(double dpi, const QColor& background) const
{
    QImage image(sizePixels(dpi).expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(background);
    return image;
}

bool EmfPlayer::looksLikeEmf(const QByteArray& data)
{
    return data.size() >= 88 && quint8(data[0]) == 1 && data[1] == 0 && data[2] == 0 && data[3] == 0
        && data.mid(40, 4) == QByteArray(" EMF");
}

} // namespace report
