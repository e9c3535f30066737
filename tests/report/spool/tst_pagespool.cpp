#include "ReportSamples.h"

#include "report/EmfPlayer.h"
#include "report/EmfRecorder.h"
#include "report/PageSet.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <atomic>
#include <csignal>
#include <limits>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using report::PageSet;

namespace {

// A page whose size grows with n (n lines of text), so that pages of a set
// differ in content and in length.
QByteArray numberedPage(int n)
{
    report::EmfRecorder page(QSizeF(210, 297));
    QPainter p(&page);
    p.setFont(QFont(QStringLiteral("Arial"), 10));
    for (int line = 0; line <= n % 17; ++line)
        p.drawText(QPointF(1000, 1000 + 500 * line), QStringLiteral("Página %1, linha %2").arg(n).arg(line));
    p.drawRect(QRectF(2000, 2000, 300 * n, 400));
    p.end();
    return page.data();
}

QList<QByteArray> numberedPages(int count)
{
    QList<QByteArray> pages;
    for (int n = 1; n <= count; ++n)
        pages << numberedPage(n);
    return pages;
}

qint64 bytesOf(const QList<QByteArray>& pages, int first, int count)
{
    qint64 total = 0;
    for (int i = first; i < first + count && i < pages.size(); ++i)
        total += pages.at(i).size();
    return total;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Limits the size of any file this process writes while it lives (a disk
// that fills); writes past it fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        if (bytes >= 0) {
            rlimit limit = m_saved;
            limit.rlim_cur = rlim_t(bytes);
            setrlimit(RLIMIT_FSIZE, &limit);
        }
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved {};
    void (*m_handler)(int) = SIG_DFL;
};

} // namespace

class TestPageSpool : public QObject
{
    Q_OBJECT

    // The temporary folder of this test: the spool files are counted in it.
    QTemporaryDir m_tmp;

    // The spool files in the temporary folder, as paths to open them by: on
    // Linux QTemporaryFile makes them without a name (O_TMPFILE), so they are
    // found among this process's open files; a named one is listed as well.
    QStringList spoolFiles() const
    {
        const QString folder = QDir(m_tmp.path()).canonicalPath();
        QStringList found;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            char target[4096];
            const ssize_t length = readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target - 1);
            if (length <= 0)
                continue;
            const QString path = QFile::decodeName(QByteArray(target, int(length)));
            if (path.startsWith(folder + QLatin1Char('/')) && !path.mid(folder.size() + 1).contains(QLatin1Char('/')))
                found << fds.filePath(fd);
        }
        for (const QString& name :
            QDir(folder).entryList({ QStringLiteral("tarvo-pages-*") }, QDir::Files | QDir::Hidden)) {
            if (!found.contains(name))
                found << folder + QLatin1Char('/') + name;
        }
        return found;
    }
    void useTemporaryFolder(const QString& path) { qputenv("TMPDIR", QFile::encodeName(path)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        useTemporaryFolder(m_tmp.path());
        QCOMPARE(QDir::tempPath(), QDir(m_tmp.path()).canonicalPath());
    }
    void init()
    {
        useTemporaryFolder(m_tmp.path());
        QVERIFY(spoolFiles().isEmpty());
    }
    void cleanup() { useTemporaryFolder(m_tmp.path()); }

    // Pages past the budget are written to the spool file and come back
    // byte for byte, drawn the same as the page held in memory.
    void spooledPagesReadBack_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("inMemory"); // how many pages' bytes the budget holds; -1: all
        QTest::newRow("budget 0: every page spooled") << 12 << 0;
        QTest::newRow("first page in memory") << 12 << 1;
        QTest::newRow("half in memory") << 30 << 15;
        QTest::newRow("all fit") << 12 << -1;
        QTest::newRow("one page, spooled") << 1 << 0;
    }
    void spooledPagesReadBack()
    {
        QFETCH(int, pages);
        QFETCH(int, inMemory);
        const QList<QByteArray> expected = numberedPages(pages);
        const qint64 budget
            = inMemory < 0 ? bytesOf(expected, 0, pages) : bytesOf(expected, 0, inMemory) + expected.first().size() / 2;
        PageSet set;
        set.setMemoryBudget(budget);
        QCOMPARE(set.memoryBudget(), budget);
        for (const QByteArray& page : expected)
            QVERIFY(set.addPage(page));
        set.finish();
        QVERIFY(set.errorString().isEmpty());
        QCOMPARE(set.pageCount(), pages);
        QVERIFY(set.memoryUsed() <= budget);
        const int held = inMemory < 0 ? pages : inMemory;
        QCOMPARE(set.memoryUsed(), bytesOf(expected, 0, held));
        QCOMPARE(spoolFiles().size(), held < pages ? 1 : 0);

        PageSet plain; // everything in memory
        plain.setMemoryBudget(std::numeric_limits<qint64>::max());
        for (const QByteArray& page : expected)
            plain.addPage(page);
        plain.setCreationTime(set.creationTime());
        plain.finish();
        for (int n = 1; n <= pages; ++n) {
            QCOMPARE(set.page(n), expected.at(n - 1));
            QCOMPARE(set.pageSizeMm(n), QSizeF(210, 297));
            QCOMPARE(set.pageSizePixels(n), plain.pageSizePixels(n));
        }
        // Drawn from the spool exactly as from memory.
        const int last = pages;
        QCOMPARE(set.renderPage(last, 40), plain.renderPage(last, 40));
        QVERIFY(set.page(0).isEmpty());
        QVERIFY(set.page(pages + 1).isEmpty());
        // The saved file does not depend on where the pages were.
        QCOMPARE(set.toQrp(), plain.toQrp());
    }

    // Only the owner may read the spool: the pages may hold anything the
    // report printed.
    void spoolFileIsPrivate()
    {
        PageSet set;
        set.setMemoryBudget(0);
        QVERIFY(set.addPage(numberedPage(1)));
        const QStringList files = spoolFiles();
        QCOMPARE(files.size(), 1);
        struct stat info
        {
        };
        QCOMPARE(::stat(QFile::encodeName(files.first()).constData(), &info), 0);
        QVERIFY(S_ISREG(info.st_mode));
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        QCOMPARE(info.st_uid, ::getuid());
    }

    // The spool goes with the pages it holds.
    void spoolRemovedWithThePages_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("set destroyed") << QStringLiteral("destroy");
        QTest::newRow("set cleared") << QStringLiteral("clear");
        QTest::newRow("another file loaded") << QStringLiteral("load");
        QTest::newRow("a broken file loaded") << QStringLiteral("load broken");
    }
    void spoolRemovedWithThePages()
    {
        QFETCH(QString, how);
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("small.qrp"));
        {
            PageSet small;
            small.addPage(numberedPage(3));
            small.finish();
            QVERIFY(small.saveToFile(path));
        }
        auto set = std::make_unique<PageSet>();
        set->setMemoryBudget(0);
        for (int n = 1; n <= 5; ++n)
            QVERIFY(set->addPage(numberedPage(n)));
        set->finish();
        QCOMPARE(spoolFiles().size(), 1);
        if (how == QLatin1String("destroy")) {
            set.reset();
            QCOMPARE(spoolFiles().size(), 0);
        } else if (how == QLatin1String("clear")) {
            set->clear();
            QCOMPARE(set->pageCount(), 0);
            QCOMPARE(spoolFiles().size(), 0);
        } else if (how == QLatin1String("load")) {
            QVERIFY(set->loadFromFile(path));
            // Only the new page is left, in a spool of its own.
            QCOMPARE(set->pageCount(), 1);
            QCOMPARE(set->page(1), numberedPage(3));
            QCOMPARE(spoolFiles().size(), 1);
            set.reset();
            QCOMPARE(spoolFiles().size(), 0);
        } else {
            QVERIFY(writeFile(path, QByteArray("not a report at all, not even close to one; ").repeated(4)));
            QVERIFY(!set->loadFromFile(path));
            QCOMPARE(set->pageCount(), 0);
            QCOMPARE(spoolFiles().size(), 0);
        }
    }

    // A saved file loaded with its pages spooled saves again to the same
    // bytes, and the loaded set no longer needs the file.
    void loadedAndSavedAgain_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<bool>("olderHeader");
        QTest::newRow("all spooled") << 20 << qint64(0) << false;
        QTest::newRow("some spooled") << 20 << qint64(40000) << false;
        QTest::newRow("none spooled") << 20 << PageSet::DefaultMemoryBudget << false;
        QTest::newRow("older header, all spooled") << 7 << qint64(0) << true;
    }
    void loadedAndSavedAgain()
    {
        QFETCH(int, pages);
        QFETCH(qint64, budget);
        QFETCH(bool, olderHeader);
        const QList<QByteArray> expected = numberedPages(pages);
        PageSet original;
        for (const QByteArray& page : expected)
            original.addPage(page);
        original.setCreationTime(QDateTime(QDate(2026, 3, 5), QTime(14, 30)));
        original.finish();
        const QByteArray saved = original.toQrp();
        QVERIFY(!saved.isEmpty());
        QByteArray file = saved;
        if (olderHeader) {
            // The 124-byte header: the four zero bytes after the page count
            // gone, every offset four less.
            file = saved.left(12) + saved.mid(16, 112);
            qsizetype pos = 128;
            while (pos < saved.size()) {
                const qint32 end = qFromLittleEndian<qint32>(saved.constData() + pos + 4);
                QByteArray record = saved.mid(pos, end - pos);
                qToLittleEndian<qint32>(end - 4, record.data() + 4);
                qToLittleEndian<qint32>(qint32(pos - 4), record.data() + record.size() - 4);
                file += record;
                pos = end;
            }
            QCOMPARE(file.mid(173, 3), QByteArray("EMF"));
        }

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Relatorio.QRP"));
        QVERIFY(writeFile(path, file));
        PageSet loaded;
        loaded.setMemoryBudget(budget);
        QVERIFY2(loaded.loadFromFile(path), qPrintable(loaded.errorString()));
        QVERIFY(loaded.errorString().isEmpty());
        QVERIFY(loaded.memoryUsed() <= budget);
        QCOMPARE(spoolFiles().size(), budget < bytesOf(expected, 0, pages) ? 1 : 0);
        QCOMPARE(loaded.creationTime(), original.creationTime());

        // The file changes and goes under the loaded set: its pages stay.
        QVERIFY(writeFile(path, QByteArray(file.size(), 'x')));
        QVERIFY(QFile::remove(path));
        QCOMPARE(loaded.pageCount(), pages);
        for (int n = 1; n <= pages; ++n)
            QCOMPARE(loaded.page(n), expected.at(n - 1));

        const QString again = dir.filePath(QStringLiteral("again.qrp"));
        QVERIFY2(loaded.saveToFile(again), qPrintable(loaded.errorString()));
        // Saved in the current layout, byte for byte what the original saves.
        QCOMPARE(readFile(again), saved);
        QCOMPARE(loaded.toQrp(), saved);
    }

    // Read page by page from a file or whole from memory, a damaged saved
    // file gives the same pages and the same verdict.
    void damagedFileFromDisk_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("pages"); // -1: refused
        PageSet set;
        for (int n = 1; n <= 4; ++n)
            set.addPage(numberedPage(n));
        set.finish();
        const QByteArray good = set.toQrp();
        const qint32 end1 = qFromLittleEndian<qint32>(good.constData() + 128 + 4);
        const qint32 end2 = qFromLittleEndian<qint32>(good.constData() + end1 + 4);
        auto with = [&](qsizetype at, qint32 value) {
            QByteArray f = good;
            qToLittleEndian<qint32>(value, f.data() + at);
            return f;
        };
        QTest::newRow("whole") << good << 4;
        QTest::newRow("cut in the header") << good.left(100) << -1;
        QTest::newRow("cut in page 1") << good.left(400) << -1;
        QTest::newRow("cut in page 3") << good.left(end2 + 300) << 2;
        QTest::newRow("offset past the end") << with(end1 + 4, 0x7FFFFFF0) << 1;
        QTest::newRow("negative offset") << with(128 + 4, -8) << -1;
        QTest::newRow("start offset wrong") << with(end2 - 4, 12345) << 1;
        QTest::newRow("count larger than records") << with(8, 50) << 4;
    }
    void damagedFileFromDisk()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, pages);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.qrp"));
        QVERIFY(writeFile(path, file));
        PageSet fromDisk;
        fromDisk.setMemoryBudget(0);
        PageSet fromMemory;
        const bool ok = fromDisk.loadFromFile(path);
        QCOMPARE(ok, fromMemory.fromQrp(file));
        QCOMPARE(ok, pages >= 0);
        QCOMPARE(fromDisk.errorString(), fromMemory.errorString());
        QCOMPARE(fromDisk.pageCount(), qMax(pages, 0));
        QCOMPARE(fromDisk.isFinished(), ok);
        for (int n = 1; n <= fromDisk.pageCount(); ++n)
            QCOMPARE(fromDisk.page(n), numberedPage(n));
    }

    // A finished set read from two threads at once (the viewer renders on a
    // worker while the window repaints) gives every thread the right bytes.
    void concurrentReads_data()
    {
        QTest::addColumn<int>("inMemory");
        QTest::newRow("all spooled") << 0;
        QTest::newRow("half spooled") << 12;
    }
    void concurrentReads()
    {
        QFETCH(int, inMemory);
        constexpr int kPages = 24;
        constexpr int kRounds = 400;
        const QList<QByteArray> expected = numberedPages(kPages);
        PageSet set;
        set.setMemoryBudget(bytesOf(expected, 0, inMemory));
        for (const QByteArray& page : expected)
            set.addPage(page);
        set.finish();
        const QImage lastPage = set.renderPage(kPages, 30);
        QVERIFY(!lastPage.isNull());

        std::atomic<int> waiting { 2 };
        std::atomic<int> wrong { 0 };
        std::atomic<int> reads { 0 };
        auto reader = [&](int stride) {
            waiting.fetch_sub(1);
            while (waiting.load() > 0)
                QThread::yieldCurrentThread();
            for (int round = 0; round < kRounds; ++round) {
                for (int i = 0; i < kPages; ++i) {
                    // The two threads walk the pages in different orders.
                    const int n = 1 + (i * stride + round) % kPages;
                    if (set.page(n) != expected.at(n - 1))
                        ++wrong;
                    ++reads;
                }
                if (round % 20 != 0)
                    continue;
                const int n = 1 + (round / 20) % kPages;
                if (set.pageSizeMm(n) != QSizeF(210, 297) || set.pageSizePixels(n) != QSize(794, 1123))
                    ++wrong;
                QImage sheet(60, 85, QImage::Format_RGB32);
                sheet.fill(Qt::white);
                QPainter p(&sheet);
                if (!set.drawPage(n, p, QRectF(0, 0, 60, 85)))
                    ++wrong;
                p.end();
                if (round % 100 == 0 && set.renderPage(kPages, 30) != lastPage)
                    ++wrong;
            }
        };
        QThread* a = QThread::create(reader, 1);
        QThread* b = QThread::create(reader, 5);
        a->start();
        b->start();
        QVERIFY(a->wait(120000));
        QVERIFY(b->wait(120000));
        delete a;
        delete b;
        QCOMPARE(reads.load(), 2 * kRounds * kPages);
        QCOMPARE(wrong.load(), 0);
    }

    // When the spool cannot take a page (a full disk, no temporary folder)
    // the page stays in memory and the failure is said, never a page lost.
    void spoolFailureKeepsPages_data()
    {
        QTest::addColumn<bool>("folderMissing");
        QTest::addColumn<int>("spooledBeforeFull"); // pages the disk takes; -1: no limit
        QTest::newRow("no temporary folder") << true << -1;
        QTest::newRow("disk full at once") << false << 0;
        QTest::newRow("disk fills after three pages") << false << 3;
    }
    void spoolFailureKeepsPages()
    {
        QFETCH(bool, folderMissing);
        QFETCH(int, spooledBeforeFull);
        constexpr int kPages = 10;
        const QList<QByteArray> expected = numberedPages(kPages);
        if (folderMissing)
            useTemporaryFolder(m_tmp.filePath(QStringLiteral("missing")));
        PageSet set;
        set.setMemoryBudget(0);
        {
            // Room for the first pages and half of the next.
            const qint64 limit = spooledBeforeFull < 0
                ? -1
                : bytesOf(expected, 0, spooledBeforeFull) + expected.at(spooledBeforeFull).size() / 2;
            FileSizeLimit disk(limit);
            for (int n = 1; n <= kPages; ++n) {
                QVERIFY(set.addPage(expected.at(n - 1)));
                if (spooledBeforeFull >= 0 && n <= spooledBeforeFull)
                    QVERIFY2(set.errorString().isEmpty(), qPrintable(set.errorString()));
            }
        }
        set.finish();
        QVERIFY(!set.errorString().isEmpty());
        QCOMPARE(set.pageCount(), kPages);
        // What could not be spooled is in memory.
        const int spooled = qMax(spooledBeforeFull, 0);
        QCOMPARE(set.memoryUsed(), bytesOf(expected, spooled, kPages - spooled));
        for (int n = 1; n <= kPages; ++n)
            QCOMPARE(set.page(n), expected.at(n - 1));
        QTemporaryDir dir(m_tmp.path() + QStringLiteral("/saved-XXXXXX"));
        const QString path = dir.filePath(QStringLiteral("x.qrp"));
        QVERIFY2(set.saveToFile(path), qPrintable(set.errorString()));
        PageSet loaded;
        QVERIFY(loaded.loadFromFile(path));
        for (int n = 1; n <= kPages; ++n)
            QCOMPARE(loaded.page(n), expected.at(n - 1));
    }

    // A run lays out the same pages whatever the budget, and a run whose
    // pages cannot be spooled says so among the report's errors.
    void reportRunSpools_data()
    {
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<bool>("folderMissing");
        QTest::newRow("every page spooled") << qint64(0) << false;
        QTest::newRow("two pages in memory") << qint64(60000) << false;
        QTest::newRow("spool impossible") << qint64(0) << true;
    }
    void reportRunSpools()
    {
        QFETCH(qint64, budget);
        QFETCH(bool, folderMissing);
        samples::Sample s = samples::contacts(60);
        QCOMPARE(s.report->pageMemoryBudget(), PageSet::DefaultMemoryBudget);
        const auto reference = s.report->prepare();
        QVERIFY(reference->pageCount() >= 3);
        QVERIFY(s.report->errors().isEmpty());
        QCOMPARE(spoolFiles().size(), 0);

        if (folderMissing)
            useTemporaryFolder(m_tmp.filePath(QStringLiteral("missing")));
        s.report->setPageMemoryBudget(budget);
        const auto pages = s.report->prepare();
        QCOMPARE(pages->memoryBudget(), budget);
        QCOMPARE(pages->pageCount(), reference->pageCount());
        for (int n = 1; n <= pages->pageCount(); ++n)
            QCOMPARE(pages->page(n), reference->page(n));
        QCOMPARE(pages->toQrp(), reference->toQrp());
        if (folderMissing) {
            QCOMPARE(s.report->errors().size(), 1);
            QCOMPARE(s.report->errors().first(), pages->errorString());
            QCOMPARE(spoolFiles().size(), 0);
        } else {
            QVERIFY2(s.report->errors().isEmpty(), qPrintable(s.report->errors().join(QLatin1Char('\n'))));
            QVERIFY(pages->memoryUsed() <= budget);
            QCOMPARE(spoolFiles().size(), 1);
        }
    }
};

QTEST_MAIN(TestPageSpool)
#include "tst_pagespool.moc"
