#include "report/PageSet.h"

#include "report/EmfPlayer.h"

#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSaveFile>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace report {

namespace {

constexpr int kHeaderSize = 128;
constexpr int kOldHeaderSize = 124;
constexpr qint16 kFormatVersion = 3;
constexpr qint16 kComponentVersion = 309;
// The first page's " EMF" signature falls here when the header is the older,
// shorter one (124 + 8 bytes of record start + 40 into the EMF header, +1
// past the blank).
constexpr int kOldSignatureOffset = 173;
// Days between 1899-12-30, the origin of the stored creation time, and the
// Julian day count Qt uses.
constexpr qint64 kJulianOf18991230 = 2415019;

double toDelphiDays(const QDateTime& t)
{
    const QDate d = t.date();
    const double days = double(d.toJulianDay() - kJulianOf18991230);
    const double fraction = t.time().msecsSinceStartOfDay() / 86400000.0;
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime fromDelphiDays(double v)
{
    if (!std::isfinite(v) || v < -693593.0 || v > 2958465.0)
        return {};
    const double whole = std::trunc(v);
    const double fraction = std::abs(v - whole);
    const QDate d = QDate::fromJulianDay(qint64(whole) + kJulianOf18991230);
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(std::lround(fraction * 86400000.0)) % 86400000));
}

template <class T> void putLE(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

template <class T> T getLE(const QByteArray& in, qsizetype at)
{
    return qFromLittleEndian<T>(in.constData() + at);
}

} // namespace

PageSet::PageSet(QObject* parent)
    : QObject(parent)
    , m_created(QDateTime::currentDateTime())
{
}

PageSet::~PageSet() = default;

QByteArray PageSet::page(int n) const
{
    return n >= 1 && n <= m_pages.size() ? m_pages.at(n - 1) : QByteArray();
}

QSizeF PageSet::pageSizeMm(int n) const
{
    const QByteArray emf = page(n);
    if (emf.isEmpty())
        return {};
    const EmfPlayer player(emf);
    return player.isValid() ? player.sizeMm() : QSizeF();
}

QSize PageSet::pageSizePixels(int n, double dpi) const
{
    const QByteArray emf = page(n);
    if (emf.isEmpty())
        return {};
    const EmfPlayer player(emf);
    return player.isValid() ? player.sizePixels(dpi) : QSize();
}

QPageSize PageSet::paperSize() const
{
    QSizeF size = pageSizeMm(1);
    if (size.isEmpty())
        return QPageSize(QPageSize::A4);
    if (size.width() > size.height())
        size.transpose();
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        const auto pageId = QPageSize::PageSizeId(id);
        if (pageId == QPageSize::Custom)
            continue;
        QSizeF standard = QPageSize::size(pageId, QPageSize::Millimeter);
        if (standard.width() > standard.height())
            standard.transpose();
        if (std::abs(standard.width() - size.width()) <= 1.0 && std::abs(standard.height() - size.height()) <= 1.0)
            return QPageSize(pageId);
    }
    return QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

QPageLayout::Orientation PageSet::orientation() const
{
    const QSizeF size = pageSizeMm(1);
    return size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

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
    if (m_finished)
        return;
    m_finished = true;
    emit finishedChanged();
}

void PageSet::clear()
{
    m_pages.clear();
    m_finished = false;
    m_error.clear();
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

bool PageSet::print(QPagedPaintDevice& device, int from, int to) const
{
    if (to <= 0 || to > pageCount())
        to = pageCount();
    if (from < 1)
        from = 1;
    if (from > to)
        return false;
    auto orient = [&](int n) {
        const QSizeF size = pageSizeMm(n);
        if (!size.isEmpty())
            device.setPageOrientation(size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    };
    orient(from);
    QPainter painter;
    if (!painter.begin(&device)) {
        m_error = tr("The printer could not be started.");
        return false;
    }
    for (int n = from; n <= to; ++n) {
        if (n > from) {
            orient(n);
            if (!device.newPage()) {
                m_error = tr("The printer refused a new page.");
                painter.end();
                return false;
            }
        }
        // The painter's window is the printable area of the page.
        drawPage(n, painter, QRectF(0, 0, device.width(), device.height()));
    }
    return painter.end();
}

bool PageSet::print(QPainter& painter, const std::function<QRectF(int)>& targetRect,
    const std::function<bool()>& newPage, int from, int to) const
{
    if (to <= 0 || to > pageCount())
        to = pageCount();
    if (from < 1)
        from = 1;
    if (from > to || !painter.isActive())
        return false;
    for (int n = from; n <= to; ++n) {
        if (n > from && newPage && !newPage())
            return false;
        drawPage(n, painter, targetRect ? targetRect(n) : QRectF(painter.viewport()));
    }
    return true;
}

// ---- The saved report file ---------------------------------------------------------

QByteArray PageSet::toQrp() const
{
    if (!m_finished)
        return {};
    QByteArray out;
    putLE<qint16>(out, kFormatVersion);
    putLE<qint16>(out, kComponentVersion);
    out.append(char(0)); // paper size
    out.append(3, char(0));
    putLE<quint32>(out, quint32(m_pages.size()));
    out.append(4, char(0));
    putLE<double>(out, toDelphiDays(m_created.isValid() ? m_created : QDateTime::currentDateTime()));
    out.append(char(0)); // portrait
    out.append(char(0)); // compression: none
    out.append(102, char(0));
    Q_ASSERT(out.size() == kHeaderSize);
    for (int i = 0; i < m_pages.size(); ++i) {
        const QByteArray& emf = m_pages.at(i);
        const qint64 start = out.size();
        const qint64 end = start + 4 + 4 + emf.size() + 4;
        if (end > std::numeric_limits<qint32>::max())
            return {};
        putLE<qint32>(out, i + 1);
        putLE<qint32>(out, qint32(end));
        out.append(emf);
        putLE<qint32>(out, qint32(start));
    }
    return out;
}

bool PageSet::fromQrp(const QByteArray& data)
{
    m_pages.clear();
    m_finished = false;
    m_error.clear();
    if (data.size() < kOldHeaderSize) {
        m_error = tr("The file is too short to be a saved report.");
        return false;
    }
    const qint16 format = getLE<qint16>(data, 0);
    if (format != kFormatVersion) {
        m_error = tr("The file is not a saved report (format %1).").arg(format);
        return false;
    }
    const bool oldHeader = data.size() >= kOldSignatureOffset + 3 && data.mid(kOldSignatureOffset, 3) == "EMF";
    const int headerSize = oldHeader ? kOldHeaderSize : kHeaderSize;
    if (data.size() < headerSize) {
        m_error = tr("The file is too short to be a saved report.");
        return false;
    }
    const quint32 declared = getLE<quint32>(data, 8);
    const int timeAt = oldHeader ? 12 : 16;
    const int compressionAt = timeAt + 8 + 1;
    if (data.at(compressionAt) != 0) {
        m_error = tr("The report's pages are compressed, which is not supported.");
        return false;
    }
    const QDateTime created = fromDelphiDays(getLE<double>(data, timeAt));
    if (created.isValid())
        m_created = created;

    qint64 pos = headerSize;
    const qint64 size = data.size();
    for (quint32 n = 1; n <= declared; ++n) {
        if (pos + 12 > size) {
            m_error = tr("The file ends before page %1 of %2.").arg(n).arg(declared);
            break;
        }
        const qint64 end = getLE<qint32>(data, pos + 4);
        if (end < pos + 12 + 88 || end > size) {
            m_error = tr("Page %1 of %2 is cut short or its record is damaged.").arg(n).arg(declared);
            break;
        }
        if (getLE<qint32>(data, end - 4) != pos) {
            m_error = tr("The record of page %1 is damaged.").arg(n);
            break;
        }
        const QByteArray emf = data.mid(pos + 8, end - 4 - (pos + 8));
        if (!EmfPlayer(emf).isValid()) {
            m_error = tr("Page %1 is not an enhanced metafile.").arg(n);
            break;
        }
        m_pages.append(emf);
        pos = end;
    }
    if (m_pages.isEmpty() && declared > 0) {
        if (m_error.isEmpty())
            m_error = tr("The file holds no readable page.");
        return false;
    }
    m_finished = true;
    for (int i = 1; i <= m_pages.size(); ++i)
        emit pageAdded(i);
    emit finishedChanged();
    return true;
}

bool PageSet::saveToFile(const QString& path) const
{
    if (!m_finished) {
        m_error = tr("The report is still being prepared and cannot be saved.");
        return false;
    }
    const QByteArray bytes = toQrp();
    if (bytes.isEmpty()) {
        m_error = tr("The report is too large to be saved.");
        return false;
    }
    // Unbuffered, so that a full disk fails in write() itself and errno still
    // holds the system's reason where Qt would only say "Unknown error".
    const auto reason = [](const QSaveFile& f, int error) {
        const QString qt = f.errorString();
        if (error != 0 && (qt.isEmpty() || qt == QLatin1String("Unknown error")))
            return QString::fromLocal8Bit(std::strerror(error));
        return qt;
    };
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_error = reason(file, errno);
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        m_error = reason(file, errno);
        return false;
    }
    m_error.clear();
    return true;
}

bool PageSet::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_pages.clear();
        m_finished = false;
        m_error = file.errorString();
        return false;
    }
    return fromQrp(file.readAll());
}

} // namespace report
