#include "report/PageSet.h"

#include "report/EmfPlayer.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace report {

PageSet::PageSet(QObject* parent) : QObject(parent), m_created(QDateTime::currentDateTime()) {}

PageSet::~PageSet() = default;

QByteArray PageSet::page(int n) const
{
    return n >= 1 && n <= m_pages.size() ? m_pages.at(n - 1) : QByteArray();
}

QSizeF PageSet::pageSizeMm(int n) const
{
    const QByteArray emf = page(n);
    return emf.isEmpty() ? QSizeF() : EmfPlayer(emf).sizeMm();
}

QSize PageSet::pageSizePixels(int n, double dpi) const
{
    const QByteArray emf = page(n);
    return emf.isEmpty() ? QSize() : EmfPlayer(emf).sizePixels(dpi);
}

QPageSize PageSet::paperSize() const { return QPageSize(QPageSize::A4); }
QPageLayout::Orientation PageSet::orientation() const { return QPageLayout::Portrait; }

bool PageSet::addPage(const QByteArray& emf)
{
    if (m_finished || !EmfPlayer::looksLikeEmf(emf))
        return false;
    m_pages.append(emf);
    emit pageAdded(int(m_pages.size()));
    return true;
}

void PageSet::finish()
{
    m_finished = true;
    emit finishedChanged();
}

void PageSet::clear()
{
    m_pages.clear();
    m_finished = false;
}

bool PageSet::drawPage(int n, QPainter& painter, const QRectF& target) const
{
    const QByteArray emf = page(n);
    return !emf.isEmpty() && EmfPlayer(emf).play(painter, target);
}

QImage PageSet::renderPage(int n, double dpi, const QColor& background) const
{
    const QByteArray emf = page(n);
    return emf.isEmpty() ? QImage() : EmfPlayer(emf).toImage(dpi, background);
}

bool PageSet::print(QPagedPaintDevice&, int, int) const { return false; }

bool PageSet::print(QPainter&, const std::function<QRectF(int)>&, const std::function<bool()>&, int, int) const
{
    return false;
}

bool PageSet::saveToFile(const QString&) const { return false; }
bool PageSet::loadFromFile(const QString&) { return false; }
QByteArray PageSet::toQrp() const { return {}; }
bool PageSet::fromQrp(const QByteArray&) { return false; }

} // namespace report
