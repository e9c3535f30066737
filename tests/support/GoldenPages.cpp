/*
 * Renders report or PDF pages to RGB32 pictures at kDpi and compares them page by page with
 * reference PNG files, or rewrites those files when updating. compare() reduces each pixel to its
 * largest channel difference and returns the share of pixels beyond a tolerance and the mean
 * difference. check() fails a page when the sizes differ or either measure exceeds its limit, and
 * saves the rendered picture to the temporary folder so it can be looked at.
 */
#include "GoldenPages.h"

#include "report/PageSet.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

namespace testkit::golden {

namespace {

// A pixel counts as different only when some channel differs by more than 80 of 255.
constexpr int kChannelTolerance = 80;
// Strictly more than 0.4% of pixels must differ to fail: a 100 by 100 page passes with 40
// different pixels and fails with 41.
constexpr double kMaxDifferentFraction = 0.004;
// Limit on the mean, over all pixels, of each pixel's largest channel difference (0 to 255).
constexpr double kMaxMeanDifference = 2.5;

struct Comparison
{
    // The defaults are the worst values, so the early return on different sizes fails on every
    // measure.
    bool sameSize = false;
    double differentFraction = 1;
    double meanDifference = 255;
};

Comparison compare(const QImage& actual, const QImage& expected)
{
    Comparison c;
    if (actual.size() != expected.size())
        return c;
    c.sameSize = true;
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    qint64 different = 0;
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* le = reinterpret_cast<const QRgb*>(e.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // Taking the largest channel, not the sum, makes a change in one channel alone count
            // fully.
            const int d = qMax(qMax(std::abs(qRed(la[x]) - qRed(le[x])), std::abs(qGreen(la[x]) - qGreen(le[x]))),
                std::abs(qBlue(la[x]) - qBlue(le[x])));
            total += d;
            // The comparison adds 1 for a pixel over the tolerance and 0 otherwise.
            different += d > kChannelTolerance;
        }
    }
    const double pixels = double(a.width()) * a.height();
    c.differentFraction = different / pixels;
    c.meanDifference = total / pixels;
    return c;
}

QString fileOf(const QDir& dir, const QString& name, int page)
{
    // For example, name "agenda" and page 3 give agenda_3.png inside dir.
    return dir.filePath(QStringLiteral("%1_%2.png").arg(name).arg(page));
}

} // namespace

QString sourceFolder(const QString& relative)
{
    // Falls back to the compile-time TARVO_SOURCE_DIR when the variable is unset, then adds a
    // slash and the relative path.
    return qEnvironmentVariable("TARVO_TEST_SOURCE_DIR", QStringLiteral(TARVO_SOURCE_DIR)) + u'/' + relative;
}

bool updating()
{
    // Unset, non-numeric or any other number means comparing.
    return qEnvironmentVariableIntValue("TARVO_UPDATE_GOLDEN") == 1;
}

QList<QImage> render(const report::PageSet& pages)
{
    QList<QImage> images;
    // Pages are asked for from 1 to pageCount().
    for (int n = 1; n <= pages.pageCount(); ++n)
        images << pages.renderPage(n, kDpi).convertToFormat(QImage::Format_RGB32);
    return images;
}

QList<QImage> renderPdf(const QString& pdf)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    QProcess p;
    // Each page is written as p-<number>.png inside the temporary directory, which goes away when
    // dir does.
    p.start(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"), pdf,
            dir.filePath(QStringLiteral("p")) });
    // Waits up to 60 seconds; a timeout, crash or nonzero exit returns an empty list, which
    // check() then fails as no page printed.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("pdftoppm failed on %s: %s", qPrintable(pdf), p.readAllStandardError().constData());
        return {};
    }
    // pdftoppm numbers the pages with as many digits as the last one needs:
    // sorting by name is page order.
    QList<QImage> images;
    const QStringList files = QDir(dir.path()).entryList({ QStringLiteral("p-*.png") }, QDir::Files, QDir::Name);
    for (const QString& f : files)
        images << QImage(dir.filePath(f)).convertToFormat(QImage::Format_RGB32);
    return images;
}

void check(const QList<QImage>& pages, const QString& folder, const QString& name)
{
    // Checked before the update branch, so an empty render never removes the references.
    QVERIFY2(!pages.isEmpty(), qPrintable(name + QStringLiteral(" printed no page")));
    QDir dir(folder);
    if (updating()) {
        // Creates the reference folder when it does not exist.
        QVERIFY(dir.mkpath(QStringLiteral(".")));
        for (int n = 1; n <= pages.size(); ++n) {
            QVERIFY(pages.at(n - 1).save(fileOf(dir, name, n)));
            qInfo("wrote %s", qPrintable(fileOf(dir, name, n)));
        }
        // References of pages the report no longer prints go with the update.
        for (int n = int(pages.size()) + 1; QFile::exists(fileOf(dir, name, n)); ++n)
            QVERIFY(QFile::remove(fileOf(dir, name, n)));
        return;
    }
    // QFAIL returns, so only the first differing or missing page is reported.
    for (int n = 1; n <= pages.size(); ++n) {
        const QString file = fileOf(dir, name, n);
        const QImage expected(file);
        if (expected.isNull())
            QFAIL(qPrintable(
                QStringLiteral("missing reference %1 (run with TARVO_UPDATE_GOLDEN=1 to write it)").arg(file)));
        const QImage& actual = pages.at(n - 1);
        const Comparison c = compare(actual, expected);
        if (!c.sameSize || c.differentFraction > kMaxDifferentFraction || c.meanDifference > kMaxMeanDifference) {
            // The file name carries the report name and page number, so failed pages of different
            // reports do not overwrite each other.
            const QString out = QDir::temp().filePath(QStringLiteral("tarvo-golden-%1_%2.png").arg(name).arg(n));
            actual.save(out);
            QFAIL(
                qPrintable(QStringLiteral("page %1 of %2 differs from %3: %4% of pixels, mean %5 (actual saved to %6)")
                               .arg(n)
                               .arg(name, file)
                               .arg(c.differentFraction * 100, 0, 'f', 3)
                               .arg(c.meanDifference, 0, 'f', 2)
                               .arg(out)));
        }
    }
    // No reference is left over for a page that no longer exists.
    QVERIFY2(!QFile::exists(fileOf(dir, name, int(pages.size()) + 1)),
        qPrintable(QStringLiteral("%1 prints %2 pages, but a reference of page %3 remains")
                       .arg(name)
                       .arg(pages.size())
                       .arg(pages.size() + 1)));
}

} // namespace testkit::golden
