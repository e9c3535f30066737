#include "report/PageSet.h"

#include "report/EmfPlayer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include <unistd.h>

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

// The spool file goes with the set (QTemporaryFile removes it).
PageSet::~PageSet() = default;

QByteArray PageSet::page(int n) const
{
    if (n < 1 || n > pageCount())
        return {};
    const Entry& entry = m_pages[size_t(n - 1)];
    if (entry.offset < 0)
        return entry.bytes;
    // pread keeps no file position, so threads reading pages at once need no
    // lock; the entries do not change once the set is finished.
    QByteArray bytes(entry.size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < entry.size) {
        const ssize_t got
            = ::pread(m_spoolFd, bytes.data() + done, size_t(entry.size - done), off_t(entry.offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        done += got;
    }
    return bytes;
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
    store(emf);
    emit pageAdded(pageCount());
    return true;
}

void PageSet::store(const QByteArray& emf)
{
    Entry entry;
    entry.size = emf.size();
    if (m_resident + emf.size() > m_budget && spool(emf, entry)) {
        m_pages.push_back(std::move(entry));
        return;
    }
    entry.bytes = emf;
    // A recorder's buffer grows ahead of its content; keep only the page.
    if (entry.bytes.capacity() > entry.bytes.size())
        entry.bytes.squeeze();
    m_resident += entry.size;
    m_pages.push_back(std::move(entry));
}

// Appends the page to the spool file (made on first use); false, with the
// reason in m_error, when it cannot: the caller then keeps it in memory.
bool PageSet::spool(const QByteArray& emf, Entry& entry)
{
    const auto fail = [this](const QString& reason) {
        if (m_error.isEmpty())
            m_error = tr("The report's pages could not be written to a temporary file (%1); they are kept in memory.")
                          .arg(reason);
        return false;
    };
    if (!m_spool) {
        // QDir::tempPath() is empty when the folder named by TMPDIR is missing;
        // the template would then point at the root folder.
        const QString folder = QDir::tempPath();
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            return fail(tr("there is no temporary folder"));
        // QTemporaryFile creates the file for its owner only (0600); on Linux
        // it has no name at all (O_TMPFILE) and goes with its descriptor,
        // even when the program dies.
        auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/tarvo-pages-XXXXXX"));
        if (!file->open())
            return fail(file->errorString());
        m_spoolFd = file->handle();
        m_spoolEnd = 0;
        m_spool = std::move(file);
    }
    // Written at the end with pwrite, never through QFile's buffer, so a page
    // is on the file once this returns and a full disk fails here with errno.
    qint64 done = 0;
    while (done < emf.size()) {
        const ssize_t put
            = ::pwrite(m_spoolFd, emf.constData() + done, size_t(emf.size() - done), off_t(m_spoolEnd + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return fail(QString::fromLocal8Bit(std::strerror(put < 0 ? errno : ENOSPC)));
        done += put;
    }
    entry.offset = m_spoolEnd;
    m_spoolEnd += emf.size();
    return true;
}

// Drops every page and the spool file with them.
void PageSet::dropPages()
{
    m_pages.clear();
    m_pages.shrink_to_fit();
    m_resident = 0;
    m_spool.reset();
    m_spoolFd = -1;
    m_spoolEnd = 0;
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
    dropPages();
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

// Hands the file to write in pieces (the header, then one record per page), so
// that a file of thousands of pages never stands whole in memory. False, with
// m_error set, when the set is too large for the file's 32-bit offsets, a page
// cannot be read back or write refuses.
bool PageSet::writeQrp(const std::function<bool(const QByteArray&)>& write) const
{
    qint64 total = kHeaderSize;
    for (const Entry& entry : m_pages)
        total += 4 + 4 + entry.size + 4;
    if (total > std::numeric_limits<qint32>::max()) {
        m_error = tr("The report is too large to be saved.");
        return false;
    }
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
    if (!write(out))
        return false;
    qint64 start = kHeaderSize;
    for (int n = 1; n <= pageCount(); ++n) {
        const QByteArray emf = page(n);
        if (emf.size() != m_pages[size_t(n - 1)].size) {
            m_error = tr("Page %1 could not be read back from the temporary file.").arg(n);
            return false;
        }
        const qint64 end = start + 4 + 4 + emf.size() + 4;
        out.clear();
        out.reserve(emf.size() + 12);
        putLE<qint32>(out, n);
        putLE<qint32>(out, qint32(end));
        out.append(emf);
        putLE<qint32>(out, qint32(start));
        if (!write(out))
            return false;
        start = end;
    }
    return true;
}

QByteArray PageSet::toQrp() const
{
    if (!m_finished)
        return {};
    QByteArray out;
    const bool ok = writeQrp([&out](const QByteArray& piece) {
        out.append(piece);
        return true;
    });
    return ok ? out : QByteArray();
}

// Reads a saved file of `size` bytes through readAt, one record at a time;
// each page is kept like an added one (in memory or in the spool file), so the
// source is never needed again once this returns.
bool PageSet::readQrp(qint64 size, const ReadAt& readAt)
{
    dropPages();
    m_finished = false;
    m_error.clear();
    if (size < kOldHeaderSize) {
        m_error = tr("The file is too short to be a saved report.");
        return false;
    }
    const QByteArray head = readAt(0, qMin<qint64>(size, kOldSignatureOffset + 3));
    if (head.size() < kOldHeaderSize) {
        m_error = tr("The file could not be read.");
        return false;
    }
    const qint16 format = getLE<qint16>(head, 0);
    if (format != kFormatVersion) {
        m_error = tr("The file is not a saved report (format %1).").arg(format);
        return false;
    }
    const bool oldHeader = head.size() >= kOldSignatureOffset + 3 && head.mid(kOldSignatureOffset, 3) == "EMF";
    const int headerSize = oldHeader ? kOldHeaderSize : kHeaderSize;
    if (size < headerSize) {
        m_error = tr("The file is too short to be a saved report.");
        return false;
    }
    const quint32 declared = getLE<quint32>(head, 8);
    const int timeAt = oldHeader ? 12 : 16;
    const int compressionAt = timeAt + 8 + 1;
    if (head.at(compressionAt) != 0) {
        m_error = tr("The report's pages are compressed, which is not supported.");
        return false;
    }
    const QDateTime created = fromDelphiDays(getLE<double>(head, timeAt));
    if (created.isValid())
        m_created = created;

    qint64 pos = headerSize;
    for (quint32 n = 1; n <= declared; ++n) {
        if (pos + 12 > size) {
            m_error = tr("The file ends before page %1 of %2.").arg(n).arg(declared);
            break;
        }
        const QByteArray start = readAt(pos, 8);
        if (start.size() != 8) {
            m_error = tr("Page %1 of %2 could not be read.").arg(n).arg(declared);
            break;
        }
        const qint64 end = getLE<qint32>(start, 4);
        if (end < pos + 12 + 88 || end > size) {
            m_error = tr("Page %1 of %2 is cut short or its record is damaged.").arg(n).arg(declared);
            break;
        }
        // The page and the offset that closes its record, in one read.
        QByteArray rest = readAt(pos + 8, end - (pos + 8));
        if (rest.size() != end - (pos + 8)) {
            m_error = tr("Page %1 of %2 could not be read.").arg(n).arg(declared);
            break;
        }
        if (getLE<qint32>(rest, rest.size() - 4) != pos) {
            m_error = tr("The record of page %1 is damaged.").arg(n);
            break;
        }
        rest.chop(4);
        if (!EmfPlayer(rest).isValid()) {
            m_error = tr("Page %1 is not an enhanced metafile.").arg(n);
            break;
        }
        store(rest);
        pos = end;
    }
    if (m_pages.empty() && declared > 0) {
        if (m_error.isEmpty())
            m_error = tr("The file holds no readable page.");
        return false;
    }
    m_finished = true;
    for (int i = 1; i <= pageCount(); ++i)
        emit pageAdded(i);
    emit finishedChanged();
    return true;
}

bool PageSet::fromQrp(const QByteArray& data)
{
    return readQrp(data.size(), [&data](qint64 pos, qint64 length) { return data.mid(pos, length); });
}

bool PageSet::saveToFile(const QString& path) const
{
    if (!m_finished) {
        m_error = tr("The report is still being prepared and cannot be saved.");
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
    // Page by page; QSaveFile replaces the file only on commit, so a failure
    // half-way leaves the old file (or none) and never a cut one.
    bool written = writeQrp([&](const QByteArray& piece) {
        errno = 0;
        if (file.write(piece) == piece.size())
            return true;
        m_error = reason(file, errno);
        return false;
    });
    if (written) {
        errno = 0;
        written = file.commit();
        if (!written)
            m_error = reason(file, errno);
    }
    if (!written) {
        file.cancelWriting();
        return false;
    }
    m_error.clear();
    return true;
}

bool PageSet::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dropPages();
        m_finished = false;
        m_error = file.errorString();
        return false;
    }
    // The pages are copied (into memory or the spool file) as they are read:
    // the file may change or go once loaded.
    return readQrp(file.size(), [&file](qint64 pos, qint64 length) {
        if (!file.seek(pos))
            return QByteArray();
        return file.read(length);
    });
}

} // namespace report
