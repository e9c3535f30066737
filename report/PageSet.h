#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QTemporaryFile;

namespace report {

// A rendered report: its pages as enhanced metafiles (EMF), in order.
//
// The report engine fills it page by page (pageAdded) and then marks it
// finished. A page set loaded from a saved report file (".qrp") is finished at
// once. Pages are numbered from 1.
//
// The saved file, little-endian: a 128-byte header (format version int16 = 3,
// component version int16 = 309, paper size byte, 3 zero bytes, page count
// uint32, 4 zero bytes, creation time float64 in days since 1899-12-30,
// portrait byte, compression byte 0, 102 zero bytes), then per page: page
// number int32, file offset just past this record int32, the EMF, the offset
// of this record's first byte int32. Files with the older 124-byte header
// (no zero bytes after the page count) are read too: that header is taken when
// " EMF" stands at offset 173 (where the first EMF's signature then falls).
//
// Memory: the pages' bytes are kept in memory up to a budget; the pages past
// it go to a temporary file of the set's own (in the system's temporary
// folder, readable by its owner only, removed with the set) and are read back
// when asked for, so a report of thousands of pages costs little more memory
// than one of a hundred. Loading a saved file copies its pages the same way,
// one page at a time; saving writes them one at a time. When the temporary
// file cannot be written (a full disk), the page stays in memory and
// errorString() says so: no page is ever dropped.
//
// Threads: once finished, page(), pageSizeMm(), pageSizePixels(), drawPage()
// and renderPage() may be called from several threads at once.
class PageSet : public QObject
{
    Q_OBJECT

public:
    // Bytes of pages kept in memory by default (about 300 pages of a list).
    static constexpr qint64 DefaultMemoryBudget = 8 * 1024 * 1024;

    explicit PageSet(QObject* parent = nullptr);
    ~PageSet() override;

    // How many bytes of pages stay in memory; the pages added (or loaded)
    // afterwards that do not fit go to the temporary file. 0 sends every page
    // there.
    qint64 memoryBudget() const { return m_budget; }
    void setMemoryBudget(qint64 bytes) { m_budget = bytes < 0 ? 0 : bytes; }
    // Bytes of pages held in memory now.
    qint64 memoryUsed() const { return m_resident; }

    int pageCount() const { return int(m_pages.size()); }
    // Page n (from 1) as EMF bytes; empty when n is out of range or the page
    // cannot be read back from the temporary file.
    QByteArray page(int n) const;
    // Page n's picture frame in millimetres (from its EMF header); an empty
    // size when n is out of range or the page is unreadable.
    QSizeF pageSizeMm(int n) const;
    // Page n's size in pixels at the given resolution (96 dpi: what a screen
    // shows at zoom 100, what the page pictures export as).
    QSize pageSizePixels(int n, double dpi = 96.0) const;

    // The paper of the set: the first page's size matched against the standard
    // paper sizes in both orientations (A4 portrait when there are no pages;
    // a custom size when nothing matches within 1 mm).
    QPageSize paperSize() const;
    QPageLayout::Orientation orientation() const;

    // When the set was made (now for a new set; from the file for a loaded one).
    QDateTime creationTime() const { return m_created; }
    void setCreationTime(const QDateTime& time) { m_created = time; }

    // Filling. A page must be a complete EMF; addPage refuses (false) anything
    // whose header is not an EMF header, or any page once finished. A page
    // that could not go to the temporary file is kept in memory, addPage
    // returns true and errorString() says why.
    bool addPage(const QByteArray& emf);
    void finish();
    bool isFinished() const { return m_finished; }
    // Drops every page and starts unfinished again.
    void clear();

    // Draws page n stretched onto target (in the painter's coordinates).
    // False when n is out of range or the page is not an EMF; records the
    // player does not know are skipped.
    bool drawPage(int n, QPainter& painter, const QRectF& target) const;
    // Page n as a picture at dpi, on the background colour.
    QImage renderPage(int n, double dpi = 96.0, const QColor& background = Qt::white) const;

    // Prints pages from..to (to 0: the last) onto a paged device such as a
    // QPrinter or QPdfWriter: each page stretched to the device's printable
    // area, the device's page orientation set from the page. False when there
    // is nothing to print or the device cannot be painted on.
    bool print(QPagedPaintDevice& device, int from = 1, int to = 0) const;
    // The same onto any painter: for each page, targetRect(n) says where to
    // draw it, and newPage() is called between pages (return false to stop).
    bool print(QPainter& painter, const std::function<QRectF(int)>& targetRect, const std::function<bool()>& newPage,
        int from = 1, int to = 0) const;

    // The saved report file. Saving an unfinished set writes nothing and fails.
    // Loading replaces the pages; on failure the set is left empty and
    // errorString() says why. A file whose last records are cut or broken
    // loads the pages that are whole (and says so in errorString(), while
    // returning true) when at least one page could be read.
    bool saveToFile(const QString& path) const;
    bool loadFromFile(const QString& path);
    QByteArray toQrp() const; // empty when unfinished
    bool fromQrp(const QByteArray& data);
    QString errorString() const { return m_error; }

signals:
    void pageAdded(int pageNumber);
    void finishedChanged();

private:
    // A page: its bytes when in memory, else where it lies in the spool file.
    struct Entry
    {
        QByteArray bytes;
        qint64 offset = -1;
        qint64 size = 0;
    };
    using ReadAt = std::function<QByteArray(qint64 pos, qint64 length)>;

    void store(const QByteArray& emf);
    bool spool(const QByteArray& emf, Entry& entry);
    void dropPages();
    bool readQrp(qint64 size, const ReadAt& readAt);
    bool writeQrp(const std::function<bool(const QByteArray&)>& write) const;

    std::vector<Entry> m_pages;
    qint64 m_budget = DefaultMemoryBudget;
    qint64 m_resident = 0;
    std::unique_ptr<QTemporaryFile> m_spool;
    int m_spoolFd = -1;
    qint64 m_spoolEnd = 0;
    QDateTime m_created;
    bool m_finished = false;
    mutable QString m_error;
};

} // namespace report
