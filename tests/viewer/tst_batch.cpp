// The batch command line of the real program, end to end: a saved report
// in, files out, exit codes and error texts.

#include "ReportFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "ProcessTools.h"

namespace {

using testtools::filesIn;
using testtools::have;
using testtools::run;

} // namespace

class TestBatch : public QObject
{
    Q_OBJECT

private slots:
    void batch_data()
    {
        QTest::addColumn<QStringList>("args"); // $IN is the report, $OUT the output folder
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("message");
        QTest::newRow("pdf") << QStringList { "pdf", "$IN", "$OUT/r.pdf" } << 0 << QStringList { "r.pdf" } << "";
        QTest::newRow("pdf landscape") << QStringList { "pdf", "$IN", "$OUT/r.pdf", "--landscape" } << 0
                                       << QStringList { "r.pdf" } << "";
        QTest::newRow("bmp") << QStringList { "BMP", "$IN", "$OUT/p" } << 0 << QStringList { "p0001.bmp", "p0002.bmp" }
                             << "";
        QTest::newRow("wmf") << QStringList { "wmf", "$IN", "$OUT/p" } << 0 << QStringList { "p0001.wmf", "p0002.wmf" }
                             << "";
        QTest::newRow("unknown format") << QStringList { "gif", "$IN", "$OUT/p" } << 2 << QStringList {}
                                        << "Unknown export format";
        QTest::newRow("missing argument") << QStringList { "pdf", "$IN" } << 2 << QStringList {} << "Usage:";
        QTest::newRow("missing report") << QStringList { "pdf", "$OUT/none.qrp", "$OUT/r.pdf" } << 1 << QStringList {}
                                        << "Cannot open report";
        QTest::newRow("corrupt report") << QStringList { "pdf", "$BAD", "$OUT/r.pdf" } << 1 << QStringList {}
                                        << "Cannot open report";
        QTest::newRow("unwritable folder")
            << QStringList { "jpg", "$IN", "$OUT/no/dir/p" } << 1 << QStringList {} << "Cannot export Report";
    }

    // The real program, without a window.
    void batch()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QStringList, files);
        QFETCH(QString, message);
        QTemporaryDir work;
        QTemporaryDir out;
        const QString in = work.filePath(QStringLiteral("in.qrp"));
        QVERIFY(fixture::pages(2)->saveToFile(in));
        const QString bad = work.filePath(QStringLiteral("bad.qrp"));
        QFile b(bad);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write(QByteArray(300, 'x'));
        b.close();
        QStringList full { QStringLiteral("--export") };
        for (QString a : args)
            full << a.replace(QLatin1String("$IN"), in)
                        .replace(QLatin1String("$OUT"), out.path())
                        .replace(QLatin1String("$BAD"), bad);
        const QString program = qEnvironmentVariable("TARVO_PROGRAM_DIR") + QStringLiteral("/Vispero");
        QVERIFY2(QFile::exists(program), qPrintable(program));
        int code = -1;
        const QString output = run(program, full, &code);
        QVERIFY2(code == exitCode, qPrintable(output));
        QCOMPARE(filesIn(out.path()), files);
        QVERIFY2(message.isEmpty() ? output.isEmpty() : output.contains(message), qPrintable(output));
        if (exitCode == 0 && files.first().endsWith(QLatin1String(".pdf")) && have("qpdf")) {
            int check = -1;
            const QString report
                = run(QStringLiteral("qpdf"), { QStringLiteral("--check"), out.filePath(files.first()) }, &check);
            QVERIFY2(check == 0, qPrintable(report));
        }
    }
};

QTEST_MAIN(TestBatch)
#include "tst_batch.moc"
