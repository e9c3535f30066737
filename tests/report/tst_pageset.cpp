/*
 * Tests how a PageSet of recorded metafile pages is saved to its binary file and read back,
 * checking the bytes of a 128-byte header followed by one record per page. Helpers build small
 * pages with EmfRecorder, read and patch values in place, and rewrite a file into an older layout
 * with a 124-byte header. A set must be finished before it saves, and once finished it takes no
 * more pages. Damaged files are either refused outright or read up to the last whole page. Paper
 * size, orientation and printing, to a PDF or through a painter with callbacks, are checked too.
 */
#include "ReportSamples.h"

#include "report/EmfPlayer.h"
#include "report/EmfRecorder.h"
#include "report/PageSet.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using report::PageSet;

namespace {

QByteArray blankPage(const QSizeF& mm, const QString& text = QString())
{
    // Records one page of the given size in millimetres holding a single text drawn at (1000,
    // 1000); the recorder's bytes become the page.
    report::EmfRecorder page(mm);
    QPainter p(&page);
    p.setFont(QFont(QStringLiteral("Arial"), 10));
    p.drawText(QPointF(1000, 1000), text);
    p.end();
    return page.data();
}

std::shared_ptr<PageSet> threePages()
{
    auto pages = std::make_shared<PageSet>();
    for (int i = 1; i <= 3; ++i)
        pages->addPage(blankPage(QSizeF(210, 297), QStringLiteral("Página %1").arg(i)));
    // A fixed creation time keeps the header bytes the same on every run, so savedFileLayout can
    // compare them exactly.
    pages->setCreationTime(QDateTime(QDate(2026, 3, 5), QTime(14, 30)));
    // finish() must come before toQrp() or saveToFile(): an unfinished set writes nothing, as
    // unfinishedSetWritesNothing checks.
    pages->finish();
    return pages;
}

// Reads a T from sizeof(T) bytes at the given offset, copying them in memory order, so the file's
// little-endian values come out right on a little-endian host; the offset must leave sizeof(T)
// bytes in the array.
template <class T> T le(const QByteArray& data, qsizetype at)
{
    T value;
    char* bytes = reinterpret_cast<char*>(&value);
    for (qsizetype i = 0; i < qsizetype(sizeof(T)); ++i)
        bytes[i] = data.at(at + i);
    return value;
}

// Overwrites sizeof(T) bytes at the given offset with the value's bytes in memory order, the
// inverse of le(); the array is not grown, so those bytes must already exist.
template <class T> void put(QByteArray& data, qsizetype at, T value)
{
    const char* bytes = reinterpret_cast<const char*>(&value);
    for (qsizetype i = 0; i < qsizetype(sizeof(T)); ++i)
        data[at + i] = bytes[i];
}

// The same file with the older 124-byte header.
QByteArray withOldHeader(const QByteArray& file)
{
    // Keeps header bytes 0 to 11 and 16 to 127 and drops bytes 12 to 15, so every later offset
    // moves down by four: 12 + 112 = 124 bytes.
    QByteArray old = file.left(12) + file.mid(16, 112);
    qsizetype pos = 128;
    while (pos < file.size()) {
        // A record's second field is its absolute end offset, which is also where the next record
        // starts.
        const qint32 end = le<qint32>(file, pos + 4);
        QByteArray record = file.mid(pos, end - pos);
        // Both stored offsets shift by the four dropped bytes: the end offset in the second field
        // and the start offset in the last four bytes, e.g. the first record, at 128 in the new
        // layout, now says 124.
        put<qint32>(record, 4, end - 4);
        put<qint32>(record, record.size() - 4, qint32(pos - 4));
        old += record;
        pos = end;
    }
    return old;
}

} // namespace

class TestPageSet : public QObject
{
    Q_OBJECT

private slots:
    void savedFileLayout()
    {
        const auto pages = threePages();
        const QByteArray file = pages->toQrp();
        // The header opens with two 16-bit values and zero bytes, then the page count as a 32-bit
        // value at offset 8.
        QCOMPARE(le<qint16>(file, 0), qint16(3));
        QCOMPARE(le<qint16>(file, 2), qint16(309));
        QCOMPARE(file.at(4), char(0));
        QCOMPARE(file.mid(5, 3), QByteArray(3, 0));
        QCOMPARE(le<quint32>(file, 8), quint32(3));
        QCOMPARE(file.mid(12, 4), QByteArray(4, 0));
        // The creation time is a double counting days, with the time of day as the fraction: 14:30
        // is 14.5 / 24 of a day.
        QCOMPARE(le<double>(file, 16), 46086.0 + 14.5 / 24.0); // 2026-03-05 14:30
        QCOMPARE(file.at(24), char(0)); // portrait byte
        QCOMPARE(file.at(25), char(0)); // not compressed
        // Everything from byte 26 to the end of the 128-byte header is zero.
        QCOMPARE(file.mid(26, 102), QByteArray(102, 0));
        // Records: number, end offset, the page, start offset.
        qsizetype pos = 128;
        for (int n = 1; n <= 3; ++n) {
            // Each record holds its page number, its end offset, the page bytes and its own start
            // offset, so the page runs from pos + 8 to end - 4.
            QCOMPARE(le<qint32>(file, pos), n);
            const qint32 end = le<qint32>(file, pos + 4);
            QCOMPARE(file.mid(pos + 8, end - 4 - pos - 8), pages->page(n));
            QCOMPARE(le<qint32>(file, end - 4), qint32(pos));
            pos = end;
        }
        // The records end exactly at the end of the file, with nothing after them.
        QCOMPARE(pos, file.size());
        // Page 1 starts at 128 + 8 = 136, and a metafile's header carries its signature 40 bytes
        // in, hence offset 176.
        QCOMPARE(file.mid(176, 4), QByteArray(" EMF"));
        // The last four bytes locate the last page.
        QCOMPARE(le<qint32>(file, file.size() - 4), qint32(file.size() - 12 - pages->page(3).size()));
    }

    void savedReportReadsBackEqual()
    {
        samples::Sample s = samples::contacts(40);
        const auto pages = s.report->prepare();
        // Forty contacts give more than one page, so several records are written and read.
        QVERIFY(pages->pageCount() >= 2);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("RelatorioExp.QRP"));
        QVERIFY2(pages->saveToFile(path), qPrintable(pages->errorString()));

        PageSet loaded;
        // The spy is attached before loading, so each page read emits pageAdded once.
        QSignalSpy added(&loaded, &PageSet::pageAdded);
        QVERIFY2(loaded.loadFromFile(path), qPrintable(loaded.errorString()));
        QVERIFY(loaded.errorString().isEmpty());
        // A loaded set counts as finished, which is why it can be saved again below without
        // calling finish().
        QVERIFY(loaded.isFinished());
        QCOMPARE(loaded.pageCount(), pages->pageCount());
        QCOMPARE(added.count(), pages->pageCount());
        for (int n = 1; n <= pages->pageCount(); ++n)
            QCOMPARE(loaded.page(n), pages->page(n));
        QCOMPARE(loaded.creationTime(), pages->creationTime());
        QCOMPARE(loaded.paperSize().id(), QPageSize::A4);
        QCOMPARE(loaded.orientation(), QPageLayout::Portrait);
        // Saved again, the file is the same.
        const QString again = dir.filePath(QStringLiteral("again.qrp"));
        QVERIFY(loaded.saveToFile(again));
        QFile a(path), b(again);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // Byte-for-byte equality shows that loading keeps the creation time and every page
        // exactly.
        QCOMPARE(a.readAll(), b.readAll());
    }

    void olderHeaderIsRead()
    {
        const auto pages = threePages();
        const QByteArray old = withOldHeader(pages->toQrp());
        // With four header bytes gone, the signature that sat at 176 now starts at 172, its
        // leading blank there and "EMF" at 173.
        QCOMPARE(old.mid(173, 3), QByteArray("EMF"));
        PageSet loaded;
        // fromQrp() must tell the two layouts apart and follow the shifted offsets; pages and
        // creation time come out the same.
        QVERIFY2(loaded.fromQrp(old), qPrintable(loaded.errorString()));
        QCOMPARE(loaded.pageCount(), 3);
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(loaded.page(n), pages->page(n));
        QCOMPARE(loaded.creationTime(), pages->creationTime());
    }

    void unfinishedSetWritesNothing()
    {
        PageSet pages;
        QVERIFY(pages.addPage(blankPage(QSizeF(210, 297))));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.qrp"));
        // Saving before finish() fails with an error text and must not create even an empty file.
        QVERIFY(!pages.saveToFile(path));
        QVERIFY(!pages.errorString().isEmpty());
        QVERIFY(!QFile::exists(path));
        QVERIFY(pages.toQrp().isEmpty());
        pages.finish();
        // After finish() the set refuses new pages, and saving now succeeds.
        QVERIFY(!pages.addPage(blankPage(QSizeF(210, 297))));
        QVERIFY(pages.saveToFile(path));
    }

    void pagesMustBeMetafiles()
    {
        PageSet pages;
        // Bytes that are not a metafile are refused and not counted as a page.
        QVERIFY(!pages.addPage(QByteArray("not a metafile")));
        QCOMPARE(pages.pageCount(), 0);
    }

    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("pages"); // -1: refused
        const QByteArray good = threePages()->toQrp();
        // end1 and end2 are where records 2 and 3 start, read from the second fields of records 1
        // and 2.
        const qint32 end1 = le<qint32>(good, 128 + 4);
        const qint32 end2 = le<qint32>(good, end1 + 4);

        QTest::newRow("empty") << QByteArray() << -1;
        // A header promising three pages but holding no records is refused, unlike "no pages"
        // below, where the count is zero.
        QTest::newRow("header only") << good.left(128) << -1;
        QTest::newRow("cut in the header") << good.left(100) << -1;
        // Offset 400 falls inside page 1, so no page is whole and the file is refused.
        QTest::newRow("cut in page 1") << good.left(400) << -1;
        // Once a page has been read whole, damage after it ends the read there and keeps the
        // earlier pages instead of refusing the file.
        QTest::newRow("cut in page 2") << good.left(end1 + 300) << 1;
        QTest::newRow("cut in page 3") << good.left(end2 + 20) << 2;
        QByteArray more = good;
        // The count is not trusted: reading stops after the last record either way, giving 3
        // pages.
        put<quint32>(more, 8, 50);
        QTest::newRow("count larger than records") << more << 3;
        QByteArray huge = good;
        put<quint32>(huge, 8, 0xFFFFFFFF);
        QTest::newRow("count impossible") << huge << 3;
        QByteArray pastEnd = good;
        // Patches record 2's end offset; record 1 stays whole, so one page is kept.
        put<qint32>(pastEnd, end1 + 4, 0x7FFFFFF0);
        QTest::newRow("offset past the end") << pastEnd << 1;
        QByteArray negative = good;
        // A bad offset in record 1 leaves no whole page, so the file is refused.
        put<qint32>(negative, 128 + 4, -8);
        QTest::newRow("negative offset") << negative << -1;
        QByteArray backwards = good;
        // Record 2's end offset of 130 points back inside record 1's area.
        put<qint32>(backwards, end1 + 4, 130);
        QTest::newRow("offset backwards") << backwards << 1;
        QByteArray mismatch = good;
        // end2 - 4 is record 2's trailing start offset; a wrong value there drops record 2 and
        // everything after it.
        put<qint32>(mismatch, end2 - 4, 12345);
        QTest::newRow("start offset wrong") << mismatch << 1;
        QByteArray notEmf = good;
        // end1 + 8 + 40 is the signature of page 2's metafile.
        notEmf.replace(end1 + 8 + 40, 4, "XXXX");
        QTest::newRow("page 2 not a metafile") << notEmf << 1;
        QByteArray firstNotEmf = good;
        // Overwrites the first four bytes of page 1, which starts at 128 + 8.
        firstNotEmf.replace(136, 4, QByteArray("\x09\x00\x00\x00", 4));
        QTest::newRow("page 1 not a metafile") << firstNotEmf << -1;
        QByteArray compressed = good;
        // Byte 25 is the compression flag; a compressed file is refused.
        compressed[25] = 1;
        QTest::newRow("compressed") << compressed << -1;
        QByteArray version = good;
        // Byte 0 holds the first header value, 3 in files written here; 7 there is refused as
        // another format.
        version[0] = 7;
        QTest::newRow("other format") << version << -1;
        QByteArray none = good.left(128);
        // A bare header whose count is zero is read as a valid empty set.
        put<quint32>(none, 8, 0);
        QTest::newRow("no pages") << none << 0;
    }
    void damagedFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, pages);
        PageSet set;
        const bool ok = set.fromQrp(file);
        if (pages < 0) {
            QVERIFY(!ok);
            QVERIFY(!set.errorString().isEmpty());
            // A refused file leaves the set empty and unfinished.
            QCOMPARE(set.pageCount(), 0);
            QVERIFY(!set.isFinished());
        } else {
            QVERIFY2(ok, qPrintable(set.errorString()));
            QCOMPARE(set.pageCount(), pages);
            for (int n = 1; n <= pages; ++n)
                QVERIFY(report::EmfPlayer(set.page(n)).isValid());
        }
    }

    void missingFileIsAnError()
    {
        PageSet set;
        // A path that cannot be opened makes loading fail and sets an error text.
        QVERIFY(!set.loadFromFile(QStringLiteral("/nonexistent/folder/x.qrp")));
        QVERIFY(!set.errorString().isEmpty());
    }

    void paperFromTheFirstPage_data()
    {
        QTest::addColumn<QSizeF>("mm");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("orientation");
        QTest::newRow("A4 portrait") << QSizeF(210, 297) << int(QPageSize::A4) << int(QPageLayout::Portrait);
        QTest::newRow("A4 landscape") << QSizeF(297, 210) << int(QPageSize::A4) << int(QPageLayout::Landscape);
        // 215.9 × 279.4 mm is the Letter size; a size that matches no standard paper comes out as
        // Custom.
        QTest::newRow("Letter") << QSizeF(215.9, 279.4) << int(QPageSize::Letter) << int(QPageLayout::Portrait);
        QTest::newRow("A5 landscape") << QSizeF(210, 148) << int(QPageSize::A5) << int(QPageLayout::Landscape);
        QTest::newRow("custom") << QSizeF(100, 123) << int(QPageSize::Custom) << int(QPageLayout::Portrait);
    }
    void paperFromTheFirstPage()
    {
        QFETCH(QSizeF, mm);
        QFETCH(int, id);
        QFETCH(int, orientation);
        PageSet set;
        set.addPage(blankPage(mm));
        set.finish();
        PageSet loaded;
        QVERIFY(loaded.fromQrp(set.toQrp()));
        QCOMPARE(int(loaded.paperSize().id()), id);
        QCOMPARE(int(loaded.orientation()), orientation);
        // The first page's size comes back exactly as recorded, in millimetres.
        QCOMPARE(loaded.pageSizeMm(1), mm);
    }

    void printsEveryPage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.pdf"));
        const auto pages = threePages();
        {
            // The writer is scoped so that its destructor completes the PDF before the file is
            // read.
            QPdfWriter pdf(path);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            QVERIFY(pages->print(pdf));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        const QString text = QString::fromLatin1(bytes);
        // Page objects are counted as "/Type /Page" not followed by "s", which leaves out the
        // "/Pages" tree node; three pages make three matches.
        QCOMPARE(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))), 3);

        // Through a painter and a callback, a range of pages.
        QImage sheet(100, 150, QImage::Format_RGB32);
        QPainter p(&sheet);
        int newPages = 0;
        QList<int> drawn;
        // Only pages 2 and 3 are printed: the page callback sees 2 and 3 and returns the target
        // rectangle, and the new-page callback runs once, between them.
        QVERIFY(pages->print(
            p,
            [&](int n) {
                drawn << n;
                return QRectF(0, 0, 100, 150);
            },
            [&] {
                ++newPages;
                return true;
            },
            2, 3));
        p.end();
        QCOMPARE(drawn, (QList<int> { 2, 3 }));
        QCOMPARE(newPages, 1);
        QVERIFY(!threePages()->print(p, nullptr, nullptr)); // painter not active
    }
};

QTEST_MAIN(TestPageSet)
#include "tst_pageset.moc"
